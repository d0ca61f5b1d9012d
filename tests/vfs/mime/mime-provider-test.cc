/*
 * Runs two MIME providers, one for the binary mime.cache and one for the text files, through their
 * shared class table and expects equal answers. CacheWriter lays out a cache byte by byte,
 * sample_cache() and open_texts() describe the same types in both formats, and Answers turns
 * results into comparable texts. Further tests damage the input, rank magic rules, tell text from
 * binary data and choose a comment by language.
 */
#include <clocale>

#include "tests/support/test.h"
#include "vfs/mime/lorvan-vfs-mime-cache.h"
#include "vfs/mime/lorvan-vfs-mime-legacy.h"
#include "vfs/mime/lorvan-vfs-mime-magic.h"
#include "vfs/mime/lorvan-vfs-mime-parser.h"

using namespace std::literals;

namespace {

// A provider's answers as texts, "-" for none.
struct Answers {
  static std::string text(const char *type) { return type ? type : "-"; }
  const LorvanVfsMimeProviderClass &operations() const {
    return *LORVAN_VFS_MIME_PROVIDER_GET_CLASS(provider);
  }

  std::string literal(const char *name) const { return text(operations().lookup_literal(provider, name)); }
  std::string glob(const char *name) const { return text(operations().lookup_glob(provider, name)); }
  std::string alias(const char *name) const { return text(operations().lookup_alias(provider, name)); }

  std::string suffix(const char *name, bool ignore_case = false) const {
    return text(operations().lookup_suffix(provider, name, ignore_case));
  }

  std::string data(std::string_view bytes) const {
    int priority;
    const char *type = operations().lookup_data(provider, bytes, &priority);
    return type ? strprintf("%d:%s", priority, type) : "-";
  }

  Strings parents(const char *type, size_t room) const {
    std::vector<const char *> names(room);
    // The provider fills at most room places and returns how many, so only those are read.
    return {names.begin(), names.begin() + operations().get_parents(provider, type, names.data(), room)};
  }

  Ref<LorvanVfsMimeProvider> provider;
};

// Lays out a mime.cache from its leaves up. Each function gives the offset of what it added.
struct CacheWriter {
  guint32 text(const std::string &text) {
    guint32 offset = bytes.size();
    bytes += text + '\0';
    return offset;
  }

  // Appends 32-bit fields, high byte first: 0x00010000 becomes 0 1 0 0. Arguments are evaluated
  // before the body, so texts and records nested in a call are already in place when the offset is
  // taken.
  guint32 record(std::initializer_list<guint32> fields) {
    guint32 offset = bytes.size();
    for (guint32 field : fields)
      bytes += {char(field >> 24), char(field >> 16), char(field >> 8), char(field)};
    return offset;
  }

  // Room for the header's eight fields, 8 * 4 = 32 bytes, so that offsets count from the start of
  // the file.
  std::string bytes = std::string(32, '\0');
};

}  // namespace

static std::string sample_cache() {
  CacheWriter w;
  guint32 none = w.text("");
  guint32 aliases = w.record({2, w.text("x/a"), w.text("x/first"), w.text("x/b"), w.text("x/second")});
  guint32 parents = w.record({1, w.text("x/child"), w.record({2, w.text("x/mother"), w.text("x/father")})});
  guint32 literals = w.record({2, w.text("Makefile"), w.text("x/make"), w.text("core"), w.text("x/core")});
  // A node holds a character, the type that ends there, and the count and offset of its children.
  // The suffix .gz is spelled from the dot on, and é is one node as a code point, not two as
  // bytes.
  guint32 z = w.record({'z', w.text("x/gzip"), 0, 0});
  guint32 letters = w.record({'g', none, 1, z, U'é', w.text("x/accent"), 0, 0});
  guint32 tree = w.record({1, w.record({'.', none, 2, letters})});
  guint32 globs = w.record({2, w.text("*~"), w.text("x/backup"), w.text("[0-9]*"), w.text("x/numbered")});
  // The fields are start, range, word size, length, value, mask, and the count and offset of
  // children. This matchlet reaches furthest, 4 + 1 + 4 = 9, the extent that both providers
  // report.
  guint32 child = w.record({4, 1, 1, 4, w.text("WAVE"), 0, 0, 0});
  guint32 matchlets = w.record({0, 1, 1, 4, w.text("RIFF"), 0, 1, child,  //
                                2, 3, 1, 2, w.text("OK"), w.text("\xdf\xff"), 0, 0});
  guint32 magic = w.record({1, 9, w.record({60, w.text("x/sound"), 2, matchlets})});

  // Starts without the reserved room, so the record is exactly the 32 bytes it replaces in w and
  // no offset shifts.
  CacheWriter header{""};
  header.record({0x00010000, aliases, parents, literals, tree, globs, magic, 0});
  return w.bytes.replace(0, header.bytes.size(), header.bytes);
}

static Answers open_cache(const std::string &bytes) {
  write_file("mime/mime.cache", bytes);
  return {lorvan_vfs_mime_cache_new(home_path("mime").c_str())};
}

static Answers open_texts(std::string_view magic) {
  // Lines without a type, a colon or a pattern are skipped. For globs the first line for a pattern
  // wins, so core is x/core; for aliases the last one does, so x/a is x/first.
  write_file(
      "mime/globs",
      "# comment\n:*.bad\nno colon\nx/empty:\n  x/make:Makefile\nx/core:core\r\nx/later:core\nx/gzip:*.gz\n"
      "x/later:*.gz\nx/accent:*.é\nx/backup:*~\nx/numbered:[0-9]*");
  write_file("mime/aliases", "x/a x/replaced\nx/a x/first\nx/b \t x/second\nx/c\n");
  write_file("mime/subclasses", "x/child x/mother\nx/child x/father\n");
  write_file("mime/magic", "MIME-Magic\0\n"s += magic);
  return {lorvan_vfs_mime_legacy_new(home_path("mime").c_str())};
}

// The cached rule in text form: the leading 1 puts WAVE below RIFF, the bytes after & are a mask
// and +3 is a range. The mask byte 0xdf turns o (0x6f) into O (0x4f), so "oK" matches; 0xff leaves
// a small k unmatched.
constexpr auto kSampleMagic = "[60:x/sound]\n>0=\0\4RIFF\n1>4=\0\4WAVE\n>2=\0\2OK&\xdf\xff+3\n"sv;

TEST(MimeProviders, BothFormatsGiveTheSameAnswers) {
  for (const Answers &answers : {open_cache(sample_cache()), open_texts(kSampleMagic)}) {
    ASSERT_TRUE(answers.provider);
    SCOPED_TRACE(G_OBJECT_TYPE_NAME(answers.provider.get()));
    // RIFFWAV fails because RIFF needs its child to match too. OK may start at 2, 3 or 4, so it is
    // found at 4 in RIFFoK but not at 5 in the last data.
    for (auto [answer, expected] : {std::pair{answers.literal("Makefile"), "x/make"},
                                    {answers.literal("core"), "x/core"},
                                    {answers.literal("makefile"), "-"},
                                    {answers.suffix(".gz"), "x/gzip"},
                                    {answers.suffix(".GZ"), "-"},
                                    {answers.suffix(".É", true), "x/accent"},
                                    {answers.suffix(".g"), "-"},
                                    {answers.suffix(".gzz"), "-"},
                                    {answers.suffix(".bad"), "-"},
                                    {answers.glob("1~"), "x/backup"},
                                    {answers.glob("1a"), "x/numbered"},
                                    {answers.glob("a1"), "-"},
                                    {answers.alias("x/a"), "x/first"},
                                    {answers.alias("x/b"), "x/second"},
                                    {answers.alias("x/c"), "-"},
                                    {answers.data("RIFFWAVE"), "60:x/sound"},
                                    {answers.data("RIFFWAV"), "-"},
                                    {answers.data(".RIFFWAVE"), "-"},
                                    {answers.data("RIFFoK"), "60:x/sound"},
                                    {answers.data("..Ok"), "-"},
                                    {answers.data(".....OK"), "-"}})
      EXPECT_EQ(answer, expected);
    EXPECT_EQ(answers.parents("x/child", 9), (Strings{"x/mother", "x/father"}));
    EXPECT_EQ(answers.parents("x/child", 1), Strings{"x/mother"});
    EXPECT_EQ(answers.operations().get_stop_characters(answers.provider), ".");
    EXPECT_EQ(answers.operations().get_max_buffer_extents(answers.provider), 9u);
  }
}

TEST(MimeProviders, RefuseWhatTheyCannotRead) {
  EXPECT_FALSE(lorvan_vfs_mime_cache_new(home_path().c_str()));
  EXPECT_FALSE(lorvan_vfs_mime_legacy_new(home_path().c_str()));
  // Nothing, too little for a version, then versions 1.1 and 2.0 in place of 1.0.
  for (std::string bytes :
       {""s, "\0\1\0"s, sample_cache().replace(3, 1, "\1"), sample_cache().replace(1, 1, "\2")})
    EXPECT_FALSE(open_cache(bytes).provider);
}

TEST(MimeProviders, ADamagedCacheAnswersOnlyWithItsOwnBytes) {
  auto question = [](const std::string &bytes) {
    Answers answers = open_cache(bytes);
    std::string sound = answers.data("RIFFWAVE");
    Strings texts = answers.parents("x/child", 4);
    // When no type is found sound is "-"; find then gives npos, and npos + 1 wraps to 0, so the
    // whole text is kept.
    texts.insert(texts.end(), {answers.literal("core"), answers.suffix(".gz"), answers.glob("1"),
                               answers.alias("x/b"), sound.substr(sound.find(':') + 1)});
    for (const std::string &text : texts)
      EXPECT_TRUE(text == "-" || bytes.find(text + '\0') != std::string::npos) << text;
    answers.operations().get_stop_characters(answers.provider);
  };
  std::string whole = sample_cache();
  // The four version bytes stay whole, or the provider would be refused and there would be nothing
  // to ask.
  for (size_t i = 4; i < whole.size(); ++i) {
    question(whole.substr(0, i));
    question(std::string(whole).replace(i, 1, "\xff"));
  }

  // Two matchlets that always match, each with both as its children.
  CacheWriter w;
  // This is 32, right behind the reserved header. A length of 0 matches any data, so following the
  // children would never end; the lookup must give up with no type.
  guint32 loop = w.bytes.size();
  w.record({0, 1, 1, 0, 0, 0, 2, loop, 0, 1, 1, 0, 0, 0, 2, loop});
  CacheWriter header{""};
  header.record({0x00010000, 0, 0, 0, 0, 0, w.record({1, 9, w.record({50, w.text("x/loop"), 2, loop})}), 0});
  EXPECT_EQ(open_cache(w.bytes.replace(0, header.bytes.size(), header.bytes)).data("any"), "-");
}

TEST(MimeProviders, MagicGoesByPriorityAndDropsDamagedSections) {
  // Both sections of priority 50 match "A" and the later one wins. Each section of priority 90
  // holds something damaged and is dropped whole, good lines included. Values go by length, so the
  // one in x/newline may hold a line break and a bracket.
  Answers answers = open_texts(
      "[50:x/early]\n>0=\0\1A\n"
      "[50:x/late]\n\n>0=\0\1A\n"
      "[40:x/low]\n>0=\0\1A\n>0=\0\1L\n"
      "[90:x/no-equals]\n>0=\0\1A\n>0\0\1A\n>0=\0\1A\n"
      "[90:x/odd-words]\n>0=\0\1A~2\n"
      "[90:x/huge]\n>99999999999=\0\1A\n"
      "[90:x/open\n>0=\0\1A\n"
      "[70:x/word]\n>0=\0\2\1\2~2\n"
      "[70:x/newline]\n>0=\0\2\n[\n"
      "[90:x/cut]\n>0=\0\1A\n>0=\0\x09short"sv);
  // The rule stores its value high byte first, and the word size of 2 makes it match in the
  // machine's own byte order, as this number lies in memory.
  guint16 word = 0x0102;
  EXPECT_EQ(answers.data("A"), "50:x/late");
  EXPECT_EQ(answers.data("L"), "40:x/low");
  EXPECT_EQ(answers.data({reinterpret_cast<char *>(&word), sizeof word}), "70:x/word");
  EXPECT_EQ(answers.data("\n["), "70:x/newline");
}

TEST(MimeProviders, TextMayEndWithinACharacter) {
  // The byte 0xc3 opens a two-byte character, so data cut off there is still text, but not when a
  // null byte follows.
  for (auto [data, is_text] : {std::pair{"plain\n"sv, true},
                               {"\xc3", true},
                               {"a\0b"sv, false},
                               {"\xc3\0"sv, false},
                               {"\xff\xfe", false}})
    EXPECT_EQ(lorvan_vfs_mime_text_heuristic(data), is_text) << testing::PrintToString(data);
}

TEST(MimeComments, TheBestLanguageWins) {
  ASSERT_TRUE(setlocale(LC_MESSAGES, "C.utf8"));
  // The exact locale beats plain C, which beats a comment without a language; French is passed
  // over. Among unmarked comments the last wins, among those marked C the first. Text in nested
  // elements is dropped, and a type without a comment gives an empty text, not a failure.
  for (auto [body, expected] :
       {std::pair{"<comment>one</comment><comment>two</comment><comment xml:lang='fr'>deux</comment>", "two"},
        {"<comment xml:lang='C'>near</comment><comment>plain</comment><comment xml:lang='C'>no</comment>",
         "near"},
        {"<comment xml:lang='C.utf8'>exact</comment><comment xml:lang='C'>near</comment>", "exact"},
        {"<comment>a<b>hidden</b>c</comment><other><comment>inner</comment></other>", "ac"},
        {"<glob/>", ""}}) {
    std::string file = write_file("type.xml", strprintf("<mime-type>%s</mime-type>", body));
    EXPECT_EQ(lorvan_vfs_mime_parser_get_comment(file.c_str(), nullptr), expected);
  }

  Owned<GError> error;
  EXPECT_FALSE(
      lorvan_vfs_mime_parser_get_comment(write_file("type.xml", "<mime-type></x>").c_str(), nullptr));
  EXPECT_FALSE(lorvan_vfs_mime_parser_get_comment(write_file("type.xml", "<html/>").c_str(), out(error)));
  EXPECT_STREQ(error->message, "Unknown element <html>");
}
