/*
 * Reads the XML file of actions into items and formats items back into such a file. The parser's
 * callbacks share one Reader, whose state says how deep the open element lies and whose draft
 * gathers the current action until its element ends. Of the texts in several languages the reader
 * keeps the one that suits the user's locale best. An element in the wrong place stops the parse
 * with an error.
 */
#include "plugins/custom-actions/lorvan-uca-item.h"

#include <clocale>

#include "util/vusk-i18n.h"
#include "util/zov-string.h"

// Serves both reading and writing. A name changed here no longer matches the files already saved,
// and reading them would fail at that element.
constexpr std::pair<LorvanUcaTypes, std::string_view> kTypeElements[] = {
    {LORVAN_UCA_TYPE_DIRECTORIES, "directories"}, {LORVAN_UCA_TYPE_AUDIO_FILES, "audio-files"},
    {LORVAN_UCA_TYPE_IMAGE_FILES, "image-files"}, {LORVAN_UCA_TYPE_OTHER_FILES, "other-files"},
    {LORVAN_UCA_TYPE_TEXT_FILES, "text-files"},   {LORVAN_UCA_TYPE_VIDEO_FILES, "video-files"},
};

namespace {

// The innermost open element. Each lies directly within the one before it.
enum LorvanUcaParserState { kStart, kActions, kAction, kField };

// What has been read of one action.
struct Draft {
  LorvanUcaModelItem item;
  // The raw text, which is split only when the action ends, since it may arrive in pieces.
  std::string patterns;
  // The score of the best variant so far. Zero means that none with a fitting language was taken
  // yet.
  int name_score = 0;
  int description_score = 0;
};

struct Reader {
  std::vector<LorvanUcaModelItem> &actions;
  LorvanUcaParserState state = kStart;
  Draft draft;
  std::string *text = nullptr;  // where the open element's text goes, if it is wanted
};

}  // namespace

// Empty pieces are skipped, so "*.txt;;*.md" gives two patterns, and ";" alone gives "*" like an
// empty text.
Strings lorvan_uca_parse_patterns(std::string_view text) {
  Strings patterns;
  for (const std::string &piece : split(text, ";")) {
    if (!piece.empty())
      patterns.push_back(zov_str_trim(piece));
  }
  return patterns.empty() ? Strings{"*"} : patterns;
}

// Whether a variant in this language, which may be null, suits the user better than those before it.
static bool is_best_variant(const char *language, int &best_score) {
  // A text without a language is only a fallback: it is taken as long as no translation was,
  // whichever comes first in the file.
  if (!language)
    return best_score == 0;
  int score = vusk_locale_match(setlocale(LC_MESSAGES, nullptr), language);
  if (score <= best_score)
    return false;
  best_score = score;
  return true;
}

static bool start_field(Reader &reader, std::string_view element, const char *language) {
  Draft &draft = reader.draft;
  // Emptying the field first lets a better variant replace the one before it. An unwanted variant
  // still counts as a known element, but the text pointer stays null and its content is passed
  // over.
  auto collect = [&](std::string &field, bool wanted = true) {
    if (wanted)
      reader.text = &field.erase();
    return true;
  };

  if (element == "name")
    return collect(draft.item.name, is_best_variant(language, draft.name_score));
  if (element == "description")
    return collect(draft.item.description, is_best_variant(language, draft.description_score));
  if (element == "icon")
    return collect(draft.item.icon);
  if (element == "command")
    return collect(draft.item.command);
  if (element == "patterns")
    return collect(draft.patterns);
  for (auto [type, name] : kTypeElements) {
    if (element == name) {
      // The mere presence of the element sets the flag.
      draft.item.types |= type;
      return true;
    }
  }
  return false;
}

// The two arrays run in parallel, and a null ends the names.
static const char *language_among(const char **names, const char **values) {
  for (; *names; ++names, ++values) {
    if (g_str_equal(*names, "xml:lang"))
      return *values;
  }
  return nullptr;
}

// Each accepted element moves the state one step deeper. Nothing may be nested within a field, so
// an element there is an error too.
static void start_element(GMarkupParseContext *, const char *element, const char **names, const char **values,
                          gpointer data, GError **error) {
  auto &reader = *static_cast<Reader *>(data);
  if (reader.state == kStart && g_str_equal(element, "actions"))
    reader.state = kActions;
  else if (reader.state == kActions && g_str_equal(element, "action"))
    reader.state = kAction;
  else if (reader.state == kAction && start_field(reader, element, language_among(names, values)))
    reader.state = kField;
  else
    g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, _("Unknown element <%s>"), element);
}

// The parser has made sure that it is the open element that ends.
static void end_element(GMarkupParseContext *, const char *, gpointer data, GError **) {
  auto &reader = *static_cast<Reader *>(data);
  if (reader.state == kAction) {
    // Taking the draft out leaves a fresh one, so neither texts nor scores carry over to the next
    // action.
    Draft draft = std::exchange(reader.draft, {});
    draft.item.patterns = lorvan_uca_parse_patterns(draft.patterns);
    reader.actions.push_back(draft.item);
  }
  // Relies on the order of the states: from kField, which is 3, back to kAction, which is 2.
  reader.state = LorvanUcaParserState(reader.state - 1);
  reader.text = nullptr;
}

// One text may come in several pieces, hence the appending. Blanks between elements find no field
// and are dropped.
static void add_text(GMarkupParseContext *, const char *text, gsize length, gpointer data, GError **) {
  if (std::string *field = static_cast<Reader *>(data)->text)
    field->append(text, length);
}

bool lorvan_uca_read_file(const char *filename, std::vector<LorvanUcaModelItem> &actions, GError **error) {
  static constexpr GMarkupParser kParser = {start_element, end_element, add_text};
  Owned<char> contents;
  gsize length;
  if (!g_file_get_contents(filename, out(contents), &length, error))
    return false;

  Reader reader{actions};
  auto context = own(g_markup_parse_context_new(&kParser, G_MARKUP_TREAT_CDATA_AS_TEXT, &reader, nullptr));
  // The second call reports a document that breaks off before its elements are closed.
  return g_markup_parse_context_parse(context.get(), contents.get(), length, error) &&
         g_markup_parse_context_end_parse(context.get(), error);
}

static std::string format_element(const std::string &name, const std::string &text) {
  // One byte that is not UTF-8 would make the rest of the file unreadable.
  auto valid = own(g_utf8_make_valid(text.c_str(), -1));
  return "<" + name + ">" + take_string(g_markup_escape_text(valid.get(), -1)) + "</" + name + ">";
}

// Each text is written once and without a language, as the item holds only the variant chosen in
// reading. The stock id is not written; the model makes it anew.
static std::string format_action(const LorvanUcaModelItem &item) {
  std::string text = format_element("icon", item.icon) + format_element("name", item.name) +
                     format_element("command", item.command) +
                     format_element("description", item.description) +
                     format_element("patterns", join(item.patterns, ";"));
  for (auto [type, name] : kTypeElements) {
    if (item.types & type)
      text += "<" + std::string(name) + "/>";
  }
  return "<action>" + text + "</action>";
}

std::string lorvan_uca_format_file(const std::vector<LorvanUcaModelItem> &actions) {
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>";
  for (const LorvanUcaModelItem &item : actions)
    document += format_action(item);
  return document + "</actions>\n";
}
