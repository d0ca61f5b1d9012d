#include <fcntl.h>
#include <sys/stat.h>

#include <clocale>
#include <map>
#include <random>

#include "tests/vfs/vfs-fixture.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-disguise.h"
#include "vfs/lorvan-vfs-local.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// "NAME TYPE FLAGS", with a letter for each flag: link, executable, hidden, readable, writable, quick.
static std::string summary(const LorvanVfsInfo *info) {
  std::string flags;
  for (int bit = 0; bit < 6; ++bit) {
    if (info->flags & 1 << bit)
      flags += "lxhrwq"[bit];
  }
  return join({info->display_name, lorvan_vfs_mime_info_get_name(info->mime_info), flags}, " ");
}

class Info : public VfsFixture {
 protected:
  Strings list(const std::string &folder, bool quick) {
    Strings summaries;
    for (LorvanVfsInfo *entry : _lorvan_vfs_io_listdir(path(folder).get(), out(error), quick))
      summaries.push_back(summary(entry));
    return summaries;
  }
};

TEST_F(Info, AListingTellsEachKindOfFileQuicklyOrInFull) {
  become_unprivileged();
  write_file("d/.a.txt", "text", 0444);
  write_file("d/run.sh", "#!/bin/sh\n", 0755);
  write_file("d/idle.sh", "#!/bin/sh\n", 0644);
  write_file("d/secret.txt", "", 0);
  write_file("d/\xff.txt");
  make_folder("d/~");
  make_link("d/dangling", "nowhere");
  make_link("d/link~", "~");
  mkfifo(home_path("d/pipe").c_str(), 0600);

  EXPECT_THAT(
      list("d", false),
      UnorderedElementsAre(".a.txt text/plain hr", "run.sh application/x-shellscript xrw",
                           "idle.sh application/x-shellscript rw", "secret.txt text/plain ",
                           "\uFFFD.txt text/plain rw", "~ inode/directory rw", "dangling inode/symlink l",
                           "link~ inode/directory lhrw", "pipe inode/fifo rw"));
  EXPECT_THAT(
      list("d", true),
      UnorderedElementsAre(".a.txt text/plain hrwq", "run.sh application/x-shellscript xrwq",
                           "idle.sh application/x-shellscript xrwq", "secret.txt text/plain rwq",
                           "\uFFFD.txt text/plain rwq", "~ inode/directory rwq", "dangling inode/symlink q",
                           "link~ inode/symlink hq", "pipe inode/fifo rwq"));
  EXPECT_STREQ(info("/")->display_name, "File System");
}

TEST_F(Info, AFolderThatCannotBeSearchedOrFoundIsAnError) {
  become_unprivileged();
  write_file("closed/a");
  chmod(home_path("closed").c_str(), 0600);
  for (auto [folder, number] : {std::pair{"closed", EACCES}, {"missing", ENOENT}}) {
    EXPECT_THAT(list(folder, true), ElementsAre());
    EXPECT_EQ(failure(), g_strerror(number));
  }
}

TEST_F(Info, ARawIndexStandsInForTheFolderAndCannotLeaveIt) {
  write_file("d/real");
  write_file("d/this-directory-raw-index", "a.txt\nb/\n\n.\n..\n../\n/\n../../etc\n/etc/\na.txt\nc.txt");
  EXPECT_THAT(list("d", true),
              ElementsAre("c.txt text/plain rwq", "b inode/directory rwq", "a.txt text/plain rwq"));
  EXPECT_THAT(list("d", false), ElementsAre());

  mkfifo((make_folder("trap") + "/this-directory-raw-index").c_str(), 0600);
  EXPECT_EQ(list("trap", true).size(), 1u);
}

TEST_F(Info, AScanSeesTheRealEntriesAndFollowsLinksOnlyOnRequest) {
  write_file("d/this-directory-raw-index", "ghost\n");
  make_folder("d/sub");
  make_link("d/link", "sub");
  for (bool follow : {false, true}) {
    List<LorvanVfsPath *> folders;
    auto entries =
        _lorvan_vfs_local_read_dir(path("d").get(), home_path("d").c_str(), follow, &folders, nullptr);
    EXPECT_EQ(entries->size(), 3u);
    EXPECT_EQ(folders.size(), follow ? 2u : 1u);
    auto through_link = _lorvan_vfs_local_read_dir(path("d/link").get(), home_path("d/link").c_str(), follow,
                                                   nullptr, nullptr);
    EXPECT_EQ(through_link.has_value(), follow);
  }
}

TEST_F(Info, ALauncherShowsItsNameUnlessItPosesAsADocument) {
  struct Case {
    const char *file, *lines, *summary, *icon;
  };
  for (Case row : {
           Case{"a.desktop", "Exec=x\nName=Invoice\nIcon=app.png", "Invoice application/x-desktop xrw",
                "app"},
           {"a.desktop", "Exec=x\nName=Editor 7.4\nIcon=org.example.App",
            "Editor 7.4 application/x-desktop xrw", "org.example.App"},
           {"a.desktop", "Type=Link\nURL=x\nName=a/b\nIcon=/a.png", "a.desktop application/x-desktop xrw",
            "/a.png"},
           {"a.desktop", "Name=notes.pdf", "notes.pdf application/x-desktop rw", nullptr},
           {"a.desktop", "Exec=x\nName=invoice.PDF\nIcon=pdf", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           // Invisible characters, look-alike full stops and trailing dots or blanks hide the suffix from
           // the lookup, but not from the eye.
           {"a.desktop", "Exec=x\nName=invoice.pdf\U000e0100", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice\u2024pdf", "a.desktop x-lorvan/suspected-malware rw", nullptr},
           {"a.desktop", "Exec=x\nName=invoice\uff0epdf", "a.desktop x-lorvan/suspected-malware rw", nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pdf.", "a.desktop x-lorvan/suspected-malware rw", nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pdf \u00a0", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pd\u034ff", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pdf\ufe0f", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pdf\u2800", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pdf\u3164", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pdf\uffa0", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice.p\u115fdf\u1160", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=invoice.pdf\u0085", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=bill\u200d.pdf", "a.desktop x-lorvan/suspected-malware rw", nullptr},
           // A change of direction can show any suffix, "Invoice.pdf" here, so it poses whatever it says.
           {"a.desktop", "Exec=x\nName=Invoice\u202efdp.", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=Invoice\u202efdp.desktop", "a.desktop x-lorvan/suspected-malware rw",
            nullptr},
           {"a.desktop", "Exec=x\nName=Bill\u202bfdp.", "a.desktop x-lorvan/suspected-malware rw", nullptr},
           {"a.desktop", "Exec=x\nName=Bill\u2067fdp.", "a.desktop x-lorvan/suspected-malware rw", nullptr},
           // What the views write out of a name is seen, and turns nothing around: these show
           // "invoice.pdf\u200B", "bill.pdf\u200F", "\u200Fpdf\u200F.\u200Fscan 2024".
           {"a.desktop", "Exec=x\nName=invoice.pdf\u200b", "invoice.pdf\u200b application/x-desktop xrw",
            nullptr},
           {"a.desktop", "Exec=x\nName=bill.pdf\u200f", "bill.pdf\u200f application/x-desktop xrw", nullptr},
           {"a.desktop", "Exec=x\nName=\u200fpdf\u200f.\u200fscan 2024",
            "\u200fpdf\u200f.\u200fscan 2024 application/x-desktop xrw", nullptr},
           {"a.desktop", "Exec=x\nName=\u061cpdf\u061c.\u061cscan 2024",
            "\u061cpdf\u061c.\u061cscan 2024 application/x-desktop xrw", nullptr},
           // The marks and joiners of Hebrew, Arabic, Persian and Indic names turn nothing around.
           {"a.desktop", "Exec=x\nName=\u05e2\u05d5\u05e8\u05da\u200f",
            "\u05e2\u05d5\u05e8\u05da\u200f application/x-desktop xrw", nullptr},
           {"a.desktop", "Exec=x\nName=\u0645\u062d\u0631\u0631 2\u061c",
            "\u0645\u062d\u0631\u0631 2\u061c application/x-desktop xrw", nullptr},
           {"a.desktop", "Exec=x\nName=\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
            "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 application/x-desktop xrw", nullptr},
           {"a.desktop", "Exec=x\nName=\u0915\u094d\u200d\u0937",
            "\u0915\u094d\u200d\u0937 application/x-desktop xrw", nullptr},
           {"a.desktop", "Exec=x\nName=Notes\u200e", "Notes\u200e application/x-desktop xrw", nullptr},
           {"a.desktop", "Exec=x\nName=Notes \u00b7 Draft", "Notes \u00b7 Draft application/x-desktop xrw",
            nullptr},
       }) {
    auto entry = info(write_file(row.file, std::string("[Desktop Entry]\n") + row.lines));
    EXPECT_EQ(summary(entry), row.summary) << row.lines;
    EXPECT_STREQ(entry->custom_icon, row.icon);
  }
  EXPECT_STREQ(info(write_file(".directory", "[Desktop Entry]\nExec=x\nName=N\n"))->display_name,
               ".directory");
}

// What a file that runs on a double click shows is read as the user sees it drawn, whether it comes from a
// launcher's Name or, where that cannot serve, from the file name. Each row gives the file, the launcher's
// lines (none for a script), what the views draw, and whether the file is held back from running.
TEST_F(Info, AFileThatRunsIsHeldBackWhenTheNameItShowsPosesAsADocument) {
  std::string spaces(200, ' '), braille, fillers, halfwidth_fillers;
  for (int i = 0; i < 60; ++i) {
    braille += "\u2800";
    fillers += "\u3164";
    halfwidth_fillers += "\uffa0";
  }
  struct Case {
    std::string file, lines, drawn;
    bool held_back;
  };
  for (const Case &row : std::initializer_list<Case>{
           // A launcher without a Name that can serve shows its file name.
           {"Invoice\u202efdp.desktop", "Exec=x", "Invoice\\u202Efdp.desktop", true},
           {"Invoice.pdf" + spaces + ".desktop", "Exec=x", "Invoice.pdf" + spaces + ".desktop", true},
           {"Invoice.pdf" + braille + ".desktop", "Exec=x", "Invoice.pdf" + braille + ".desktop", true},
           {"Invoice.pdf" + fillers + ".desktop", "Exec=x", "Invoice.pdf" + fillers + ".desktop", true},
           {"Invoice\u202efdp.desktop", "Exec=x\nName=a/b", "Invoice\\u202Efdp.desktop", true},
           {"Invoice.pdf" + spaces + ".desktop", "Exec=x\nName=\xff", "Invoice.pdf" + spaces + ".desktop",
            true},
           {"Invoice.pdf\u034f" + spaces + ".desktop", "Type=Link\nURL=x",
            "Invoice.pdf\u034f" + spaces + ".desktop", true},
           // Blanks or a line break that push the rest out of sight end what is seen.
           {"a.desktop", "Exec=x\nName=report.pdf" + spaces + "x", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.pdf \ufe0f \u034f x", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.pdf\t\t\tx", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.pdf\\nx", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.pdf" + halfwidth_fillers + "x", "a.desktop", true},
           // Marks drawn on the full stop or the suffix, and letters that look like a full stop.
           {"a.desktop", "Exec=x\nName=report.\u0323pdf", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.pdf\u0358", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.p\u20ddd\u0301f", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report\u1427pdf", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report\u30fbpdf", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report\u0660pdf", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report\ufe52pdf", "a.desktop", true},
           // The same marks composed with their letters, and letters of another width or style.
           {"a.desktop", "Exec=x\nName=report.pd\u1e1f", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.\u1e55df", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.\uff50\uff44\uff46", "a.desktop", true},
           {"a.desktop", "Exec=x\nName=report.\U0001d429\U0001d41d\U0001d41f", "a.desktop", true},
           // Programs show their file names.
           {"Invoice\u202efdp.sh", "", "Invoice\\u202Efdp.sh", true},
           {"Invoice\u2067fdp.sh", "", "Invoice\\u2067fdp.sh", true},
           {"report.pdf" + spaces + ".sh", "", "report.pdf" + spaces + ".sh", true},
           {"report\u00b7pdf\u034f\n.sh", "", "report\u00b7pdf\u034f\n.sh", true},
           {"report.pdf" + fillers + ".sh", "", "report.pdf" + fillers + ".sh", true},
           // What shows its own kind, or shows a document's but does not run, stays as it is.
           {"a.desktop", "Exec=x\nName=Notes  Draft.pdf tool", "Notes  Draft.pdf tool", false},
           {"a.desktop", "Exec=x\nName=report.pdf  x", "report.pdf  x", false},
           // A line separator is written out, and breaks no line.
           {"a.desktop", "Exec=x\nName=report.pdf\u2028x", "report.pdf\\u2028x", false},
           {"a.desktop", "Exec=x\nName=Caf\u00e9 \u00b7 Men\u00fc", "Caf\u00e9 \u00b7 Men\u00fc", false},
           {"a.desktop", "Exec=x\nName=R\u00e9sum\u00e9s \uff12\uff10\uff12\uff14",
            "R\u00e9sum\u00e9s \uff12\uff10\uff12\uff14", false},
           {"a.desktop", "Exec=x\nName=\ud55c\uae00\u3164\ud504\ub85c\uadf8\ub7a8",
            "\ud55c\uae00\u3164\ud504\ub85c\uadf8\ub7a8", false},
           {"a.desktop", "Exec=x\nName=\u05d3\u05d5\u05d7 \u05e9\u05e0\u05ea\u05d9\u200f",
            "u200F\\\u05d9\u05ea\u05e0\u05e9 \u05d7\u05d5\u05d3", false},
           {"a.desktop", "Exec=x\nName=\u0915\u093f\u0924\u093e\u092c\u200d",
            "\u0915\u093f\u0924\u093e\u092c\\u200D", false},
           {"Invoice.pdf" + spaces + ".desktop", "Exec=x\nName=Invoice", "Invoice", false},
           {"Invoice\u202efdp.desktop", "Exec=x\nName=Invoice", "Invoice", false},
           {"run.sh", "", "run.sh", false},
           {"tool.py", "", "tool.py", false},
           {"report.pdf.sh", "", "report.pdf.sh", false},
           {"backup  now.sh", "", "backup  now.sh", false},
           {"\u00e9t\u00e9 \u3164\u3164.sh", "", "\u00e9t\u00e9 \u3164\u3164.sh", false},
           {"\u05d2\u05d9\u05d1\u05d5\u05d9.sh", "", "sh.\u05d9\u05d5\u05d1\u05d9\u05d2", false},
       }) {
    SCOPED_TRACE(row.file + " " + row.lines);
    bool script = row.lines.empty();
    std::string name = write_file(row.file, script ? "#!/bin/sh\n" : "[Desktop Entry]\n" + row.lines, 0755);
    auto entry = info(name);
    EXPECT_EQ(zov_str_in_drawn_order(zov_str_cap_shown(entry->display_name).c_str()), row.drawn);
    bool held_back =
        g_str_equal(lorvan_vfs_mime_info_get_name(entry->mime_info), "x-lorvan/suspected-malware");
    EXPECT_EQ(held_back, row.held_back);
    EXPECT_EQ((entry->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) != 0, !row.held_back);
    // A program is judged by its name alone, so the quick record of a listing holds it back too.
    if (script) {
      EXPECT_EQ(_lorvan_vfs_info_new_for_path_fast(entry->path, nullptr)->mime_info, entry->mime_info);
    }
    unlink(name.c_str());
  }

  // A document that does not run is never held back, whatever its name shows.
  auto document = info(write_file("Invoice\u202efdp.txt" + spaces + ".sh", "#!/bin/sh\n", 0644));
  EXPECT_STREQ(lorvan_vfs_mime_info_get_name(document->mime_info), "application/x-shellscript");
}

// "a\\u0440" for "a\u0440", so that a failure shows what draws alike.
static std::string code_points(const std::string &text) {
  std::string written;
  for (const char *p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    written += c >= 0x20 && c < 0x7f ? std::string(1, char(c)) : strprintf("\\u%04X", c);
  }
  return written;
}

static bool is_held_back(const LorvanVfsInfo *info) {
  return g_str_equal(lorvan_vfs_mime_info_get_name(info->mime_info), "x-lorvan/suspected-malware");
}

// A name that shows a document's suffix by the look of its letters, dots or blanks, however it is shown: as
// the Name of a launcher or of a link, as the name in the user's language, and as the file name of a script.
// Names of products, sites and versions, and names in other scripts, are shown and run in each of these.
TEST_F(Info, EveryFormOfANamePosingAsADocumentIsHeldBackAndOrdinaryNamesRun) {
  ASSERT_TRUE(use_german_locale(LC_MESSAGES));
  std::string hidden_tail;
  for (int i = 0; i < 995; ++i)
    hidden_tail += "\u034f";
  // Written out, each zero-width space is drawn six characters wide, which brings the cut forward.
  std::string pushed = std::string(928, 'x') + "invoice.pdf" + std::string(100, 'y');
  for (int i = 0; i < 10; ++i)
    pushed = "\u200b" + pushed;
  struct Form {
    const char *file, *lines;
    mode_t mode;
  };
  const Form kForms[] = {
      {"a.desktop", "[Desktop Entry]\nType=Application\nExec=x\nName=%s\n", 0644},
      {"a.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/\nName=%s\n", 0644},
      {"a.desktop", "[Desktop Entry]\nExec=x\nName=Tool\nName[de]=%s\n", 0644},
      {nullptr, "#!/bin/sh\n", 0755},  // a script under that file name
  };
  auto each_form = [&](const std::string &name, const auto &check) {
    for (const Form &form : kForms) {
      bool script = !form.file;
      // A file name holds no more than 255 bytes, and the Name of a launcher no line break.
      if (script && name.size() > NAME_MAX)
        continue;
      std::string file = script ? name : form.file;
      std::string contents =
          script ? form.lines : strprintf(form.lines, zov_str_replace(name.c_str(), "\n", "\\n").c_str());
      std::string written = write_file("forms/" + file, contents, script ? form.mode : 0755);
      check(info(written).get(), script, form.lines);
      unlink(written.c_str());
    }
  };
  for (const std::string &posing : std::initializer_list<std::string>{
           // Letters of other scripts that look Latin.
           "report.\u0440df",
           "letter.d\u043e\u0441\u0445",
           "photo.\u0458\u0440g",
           "notes.t\u0445t",
           "clip.m\u04404",
           "files.z\u0456\u0440",
           "image.\u0440ng",
           "page.\u04bbtml",
           "report.\u03c1df",
           "Rechnung.\u0440df",
           "Invoice.\u0440df",
           // Suffixes of mail, calendars, disk images, packages and the rarer kinds of each.
           "Dr.Doc",
           "disk.img",
           "mail.eml",
           "invite.ics",
           "clip.rmvb",
           "backup.Z",
           "Tool.deb",
           "drawing.ai",
           // Letters of the same script that look alike, small capitals and ligatures.
           "clip.rnp4",
           "sheet.xIsx",
           "report.\u1d18\u1d05\ua730",
           "photo.ti\ufb00",
           "music.\ufb02ac",
           // Letters with a hook, a stroke, a tail or a curl, a dotless letter, the ezh for a "3", and two
           // letters drawn as one.
           "photo.\u0237pg",
           "photo.\u029dpg",
           "report.\ua751df",
           "notes.\u0288xt",
           "clip.\u0292gp",
           "notes.\u0188sv",
           "page.\u2c68tml",
           "files.\u2c6cip",
           "files.\u0290ip",
           "files.\u0291ip",
           "clip.\u2c74ob",
           "clip.\u028bob",
           "photo.pn\ua7a1",
           "image.p\ua791g",
           "music.vvav",
           "letter.clocx",
           // What fonts draw as a full stop.
           "report\u06d4pdf",
           "report\u2e33pdf",
           "report\u318dpdf",
           "report\uff61pdf",
           "report\u3002pdf",
           "report\u2981pdf",
           "report\u0887pdf",
           "report\ufbb3pdf",
           // Punctuation and symbols, and a blank that carries a mark, that a font may draw as a dot.
           "report\u02d9pdf",
           "report\u2218pdf",
           "report\u25e6pdf",
           "report\u2e30pdf",
           "report\u02dapdf",
           "report\u00b0pdf",
           "report\u00a0\u0323pdf",
           "report \u0323pdf",
           "report\u0f0bpdf",
           "report\U0001bc9fpdf",
           "report\U0001091fpdf",
           // Blanks as wide as the label draws them: a tab reaches the next tab stop.
           "report.pdf\t\tTool",
           "report.pdf\t\t.sh",
           "report.pdf\tTool",
           "report.pdf\u3000Tool",
           "report.pdf\u2003Tool",
           "report.pdf\u2800\u2800Tool",
           "report.pdf\uffa0Tool",
           // The views show no more than the first thousand characters, then "…".
           "report.pdf" + hidden_tail + "Tool",
           pushed,
       }) {
    each_form(posing, [&](const LorvanVfsInfo *entry, bool script, const char *lines) {
      // A script whose name the type database knows ("disk.img") is typed by it, and is no program.
      bool typed_by_name = script && !g_str_equal(lorvan_vfs_mime_info_get_name(entry->mime_info),
                                                  "application/x-shellscript");
      EXPECT_TRUE(is_held_back(entry) || typed_by_name) << posing << " in " << lines;
      EXPECT_FALSE(entry->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) << posing << " in " << lines;
      if (!script) {
        EXPECT_STREQ(entry->display_name, "a.desktop") << posing;
      }
    });
  }
  for (const char *ordinary : {
           "Node.js",
           "Last.fm",
           "Wikipedia.org",
           "Socket.io",
           "LibreOffice 7.3",
           "Python 3.11",
           "ASP.NET",
           "St. Louis Weather",
           "Tool v1.0",
           "Editor 7.4",
           "Report Tool",
           "Notes \u00b7 Draft",
           "Tool \u2013 PDF helper",
           "Tool \u2014 PDF",
           "Adobe\u00a0PDF",
           "\u30d5\u30a1\u30a4\u30eb\u30fb\u5909\u63db",
           "Caf\u00e9 \u00b0 Men\u00fc",
           "Notes \U0001f4dd",
           "\u0141\u00f3d\u017a 2.0",
           "Lisp.cl",
           "Deno.ts",
           "ABC.net.au",
           "\u05e2\u05d5\u05e8\u05da \u05d8\u05e7\u05e1\u05d8\u200f",
           "\u05d3\u05d5\u05d7 2.0\u200f",
           "\u0645\u062d\u0631\u0631 2\u061c",
           "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
           "\u06a9\u062a\u0627\u0628\u06d4",
           "\u0915\u094d\u200d\u0937",
           "\u0915\u093f\u0924\u093e\u092c \u0969.\u0967",
           "\u09ac\u09be\u0982\u09b2\u09be \u09b2\u09c7\u0996\u09be",
           "\u0995\u09cd\u200c\u09b7",
       }) {
    each_form(ordinary, [&](const LorvanVfsInfo *entry, bool script, const char *lines) {
      EXPECT_FALSE(is_held_back(entry)) << ordinary << " in " << lines;
      if (!script) {
        EXPECT_STREQ(entry->display_name, ordinary) << lines;
        EXPECT_TRUE(entry->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) << ordinary << " in " << lines;
      }
    });
  }
}

// For any document's name, however it is hidden, an executable launcher that shows it is held back; for any
// name without a suffix, in any script, with any marks and joiners, the launcher shows it.
TEST_F(Info, NoDisguiseOfADocumentsNameRunsAndNoPlainNameIsHeldBack) {
  auto pick = [](auto &random, const auto &choices) {
    return choices[std::uniform_int_distribution<size_t>(0, std::size(choices) - 1)(random)];
  };
  const char *letters[] = {"a",      "R",      "7",      "\u00e9", "\u05d3", "\u05e9", "\u0645",
                           "\u0631", "\u0915", "\u094d", "\u093f", "\u4e2d", "-",      "_",
                           " ",      "\uff21", "\u1ea1", "\u3164", "\ud55c"};
  const char *marks[] = {"\u200d", "\u200c", "\u200f", "\u200e", "\u061c", "\u0301", "\u0323", "\u034f"};
  // Those that the views draw as nothing, or on the character before; the others they write out.
  const char *unseen[] = {"\u0301", "\u0323", "\u034f", "\ufe0f"};
  const char *suffixes[] = {
      "pdf", "jpg", "txt", "odt", "png", "PDF", "mp3", "pd\u1e1f", "\uff50\uff44\uff46"};
  const char *full_stops[] = {".", ".", "\u2024", "\uff0e", "\u1427", "\u00b7", "\u0701", "\ua60e", "\u30fb"};
  const char *hiders[] = {
      "   ",          "\t\t\t", "\n", "\u0085", " \u034f \ufe0f ", "\u2800\u2800\u2800", "\u3164\u3164\u3164",
      "\uffa0 \u3164"};
  std::mt19937 random(2026);
  auto stem = [&] {
    std::string text = "a";
    for (int count = std::uniform_int_distribution(1, 8)(random); count > 0; --count)
      text += random() % 4 ? pick(random, letters) : pick(random, marks);
    return text;
  };
  auto held_back = [&](const std::string &name) {
    auto entry = info(write_file("a.desktop", "[Desktop Entry]\nExec=x\nName=" + name + "\n", 0755));
    return g_str_equal(lorvan_vfs_mime_info_get_name(entry->mime_info), "x-lorvan/suspected-malware");
  };
  for (int round = 0; round < 400; ++round) {
    std::string posing = stem() + pick(random, full_stops);
    if (random() % 3 == 0)
      posing += pick(random, unseen);
    posing += pick(random, suffixes);
    if (random() % 3 == 0)
      posing += pick(random, unseen);
    if (random() % 2)
      posing += pick(random, hiders) + stem();
    // An isolate before each part draws them in the other order.
    if (random() % 5 == 0)
      posing = "\u2067" + std::string(pick(random, suffixes)) + "\u2067.\u2067" + stem();
    std::string escaped = zov_str_replace(posing.c_str(), "\n", "\\n");
    EXPECT_TRUE(held_back(escaped)) << code_points(posing);
    std::string plain = stem();
    EXPECT_FALSE(held_back(plain)) << plain;
  }
}

// Every document suffix, spelt with letters of other scripts, small capitals, letters of another width or
// style and ligatures, after anything drawn as a full stop, with invisible characters inside and blanks,
// a line break or a cut at the thousandth character after it, is held back as the Name of a launcher and as
// a script's file name. Names of products, sites and versions, and names in other scripts, run.
TEST_F(Info, NoLookAlikeOfADocumentSuffixRunsAndNoProductNameIsHeldBack) {
  const std::map<char, std::vector<const char *>> kLookAlikes = {
      {'a', {"\u0430", "\u0251", "\u03b1", "\u1d00", "\uff41"}},
      {'b', {"\u0299", "\uff42", "\U0001d41b"}},
      {'c', {"\u0441", "\u03f2", "\u1d04", "\uff43", "\u0188", "\u023c"}},
      {'d', {"\u0501", "\u1d05", "\uff44", "\U0001d41d", "\u0257", "cl"}},
      {'e', {"\u0435", "\u1d07", "\uff45"}},
      {'f', {"\ua730", "\uff46", "\U0001d41f"}},
      {'g', {"\u0261", "\u0262", "\uff47", "\ua7a1", "\u0260"}},
      {'h', {"\u04bb", "\u029c", "\uff48", "\u2c68", "\u0266"}},
      {'i', {"\u0456", "\u026a", "\u0131", "\uff49"}},
      {'j', {"\u0458", "\u1d0a", "\uff4a", "\u0237", "\u029d"}},
      {'k', {"\u1d0b", "\uff4b"}},
      {'l', {"\u029f", "\uff4c", "I"}},
      {'m', {"\u1d0d", "\uff4d", "rn"}},
      {'n', {"\u0578", "\u0274", "\uff4e", "\ua791", "\u0272"}},
      {'o', {"\u043e", "\u03bf", "\u1d0f", "\uff4f"}},
      {'p', {"\u0440", "\u03c1", "\u1d18", "\uff50", "\ua751", "\u01a5", "\u048f"}},
      {'r', {"\u0433", "\u0280", "\uff52"}},
      {'s', {"\u0455", "\ua731", "\uff53"}},
      {'t', {"\u1d1b", "\uff54", "\u0288", "\u01ad"}},
      {'u', {"\u1d1c", "\uff55"}},
      {'v', {"\u03bd", "\u1d20", "\uff56", "\u2c74", "\u028b"}},
      {'w', {"\u051d", "\u1d21", "\uff57", "vv"}},
      {'x', {"\u0445", "\uff58"}},
      {'y', {"\u0443", "\u028f", "\uff59"}},
      {'z', {"\u1d22", "\uff5a", "\u2c6c", "\u0290", "\u0291", "\u0225"}},
      {'2', {"\uff12", "\U0001d7ee"}},
      {'3', {"\u0417", "\uff13", "\u0292", "\u01b7"}},
      {'4', {"\uff14", "\U0001d7f0"}},
      {'7', {"\uff17", "\U0001d7d5"}},
  };
  const std::pair<const char *, const char *> kLigatures[] = {
      {"ff", "\ufb00"}, {"fi", "\ufb01"}, {"fl", "\ufb02"}};
  const char *full_stops[] = {".",      ".",      "\u2024", "\uff0e", "\ufe52", "\u06d4", "\u2e33",
                              "\u318d", "\uff61", "\u3002", "\u00b7", "\u30fb", "\u0701", "\u0660"};
  // What the views draw as nothing; what they write out is seen.
  const char *invisible[] = {"\ufe0f", "\ufe00", "\u034f", "\u180b", "\U000e0100", "\u17b4"};
  const char *hiders[] = {"\t", "\t\t", "   ", "\u3000", "\u2003", "\u2002 ", "\n", "\u0085", " \u034f  "};
  const char *letters[] = {"a",      "R",      "7",      "-",      "_",      " ",     "\u00e9",
                           "\u05d3", "\u0645", "\u0915", "\u09ac", "\u4e2d", "\ud55c"};
  const char *words[] = {"Node",
                         "Last",
                         "Wikipedia",
                         "Socket",
                         "LibreOffice",
                         "Python",
                         "ASP",
                         "Tool",
                         "Editor",
                         "Report",
                         "St",
                         "\u05e2\u05d5\u05e8\u05da",
                         "\u0645\u062d\u0631\u0631",
                         "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
                         "\u0915\u094d\u200d\u0937",
                         "\u0915\u093f\u0924\u093e\u092c",
                         "\u09ac\u09be\u0982\u09b2\u09be",
                         "\u0995\u09cd\u200c\u09b7"};
  const char *product_ends[] = {
      ".js",    ".py",    ".org", ".fm", ".io", ".NET", ".net", ".com",  ".app",  ".dev",   ".rs",
      ".go",    ".me",    ".tv",  ".ly", ".gg", ".rb",  " 7.3", " 3.11", " v1.0", " 2.0.1", ". Louis Weather",
      "\u200f", "\u061c", ""};
  std::mt19937 random(31);
  auto pick = [&](const auto &choices) {
    return choices[std::uniform_int_distribution<size_t>(0, std::size(choices) - 1)(random)];
  };
  auto chance = [&](int in) { return random() % in == 0; };
  // Any punctuation or symbol beyond ASCII, which a font may draw as a dot.
  auto separator = [&] {
    for (;;) {
      gunichar c = std::uniform_int_distribution<gunichar>(0xA1, 0x1FFFF)(random);
      GUnicodeType type = g_unichar_type(c);
      if (type >= G_UNICODE_CONNECT_PUNCTUATION && type <= G_UNICODE_OTHER_SYMBOL) {
        char encoded[6];
        return std::string(encoded, g_unichar_to_utf8(c, encoded));
      }
    }
  };
  auto disguise = [&](const std::string &suffix) {
    std::string spelt;
    for (size_t at = 0; at < suffix.size(); ++at) {
      auto ligature =
          std::ranges::find(kLigatures, suffix.substr(at, 2), [](auto &row) { return row.first; });
      auto found = kLookAlikes.find(suffix[at]);
      if (ligature != std::end(kLigatures) && chance(2))
        spelt += ligature->second, ++at;
      else if (found != kLookAlikes.end() && chance(2))
        spelt += pick(found->second);
      else
        spelt += suffix[at];
      if (chance(6))
        spelt += pick(invisible);
    }
    return spelt;
  };
  auto held_back = [&](const std::string &name, bool as_script) {
    std::string file =
        as_script
            ? write_file("g/" + name, "#!/bin/sh\n", 0755)
            : write_file("g/a.desktop",
                         "[Desktop Entry]\nExec=x\nName=" + zov_str_replace(name.c_str(), "\n", "\\n") + "\n",
                         0755);
    bool held = is_held_back(info(file).get());
    unlink(file.c_str());
    return held;
  };
  auto suffixes = _lorvan_vfs_document_suffixes();
  for (int round = 0; round < 600; ++round) {
    std::string posing = pick(words);
    for (int count = std::uniform_int_distribution(0, 4)(random); count > 0; --count)
      posing += pick(letters);
    posing += chance(3) ? separator() : std::string(pick(full_stops));
    if (chance(4))
      posing += pick(invisible);
    posing += disguise(suffixes[round % suffixes.size()]);
    if (chance(3)) {
      posing += std::string(pick(hiders)) + pick(words);
    } else if (chance(4)) {
      long drawn = g_utf8_strlen(posing.c_str(), -1);
      for (long i = drawn; i < kLongestShownText; ++i)
        posing += pick(invisible);
      posing += pick(words);
    } else if (chance(3)) {
      // Before the name, what the views write out (six characters for each zero-width space) and letters,
      // so that the drawn name is cut just after the suffix.
      long room = kLongestShownText - 1 - g_utf8_strlen(zov_str_write_out_hidden(posing).c_str(), -1);
      long written = std::uniform_int_distribution(1L, room / 6)(random);
      std::string before;
      for (long i = 0; i < written; ++i)
        before += "\u200b";
      posing = before + std::string(room - 6 * written, 'x') + posing + " " + pick(words);
    }
    bool as_script = chance(3) && posing.size() <= NAME_MAX;
    EXPECT_TRUE(held_back(posing, as_script)) << code_points(posing) << (as_script ? " as a script" : "");

    std::string ordinary = pick(words);
    if (chance(2))
      ordinary += std::string(" ") + pick(words);
    ordinary += pick(product_ends);
    EXPECT_FALSE(held_back(ordinary, chance(3))) << code_points(ordinary);
  }
}

TEST_F(Info, AHugeFileIsNotReadAsALauncher) {
  std::string file = write_file("a.desktop", "[Desktop Entry]\nExec=x\nName=N\n");
  ASSERT_EQ(truncate(file.c_str(), 64 << 20), 0);
  EXPECT_EQ(summary(info(file).get()), "a.desktop application/x-desktop rw");
}

TEST_F(Info, MatchesUntilAFactChangesEvenBy2To32Seconds) {
  std::string file = write_file("a.txt");
  auto at_time = [&](time_t seconds) {
    timespec times[] = {{1, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
    return info(file);
  };
  auto early = at_time(5), late = at_time(5 + (1L << 32));
  EXPECT_EQ(late->mtime - early->mtime, 1L << 32);
  EXPECT_FALSE(lorvan_vfs_info_matches(early, late));
  EXPECT_TRUE(lorvan_vfs_info_matches(early, lorvan_vfs_info_copy(early).get()));
  EXPECT_TRUE(lorvan_vfs_info_matches(early, _lorvan_vfs_info_new_for_path_fast(early->path, nullptr).get()));
}

TEST_F(Info, RenamingUpdatesTheRecordAndNeverReplaces) {
  auto file = info(write_file("d/a.txt", "mine"));
  write_file("d/taken", "theirs");
  make_link("d/dangling", "nowhere");
  for (auto [name, message] : {std::pair{"taken", "File exists"},
                               {"dangling", "File exists"},
                               {"..", "Invalid file name"},
                               {".", "Invalid file name"},
                               {"x/y", "Invalid file name"},
                               {"", "Invalid file name"}}) {
    EXPECT_FALSE(lorvan_vfs_info_rename(file, name, out(error)));
    EXPECT_EQ(failure(), message);
  }
  EXPECT_EQ(summary(file), "a.txt text/plain rw");

  EXPECT_TRUE(lorvan_vfs_info_rename(file, ".ä.note", nullptr));
  EXPECT_EQ(summary(file), ".ä.note application/x-test-note hrw");
  EXPECT_EQ(read_file(lorvan_vfs_path_dup_string(file->path)), "mine");
  EXPECT_THAT(list_folder("d"), ElementsAre(".ä.note", "dangling", "taken"));
}

TEST_F(Info, RenamingALauncherRewritesItSafelyInTheUsersLanguage) {
  become_unprivileged();
  g_setenv("LANGUAGE", "de", TRUE);
  std::string target = write_file("real", "[Desktop Entry]\n#note\nName=Old\nName[de]=Alt\n", 0750);
  auto entry = info(make_link("a.desktop", target));
  ASSERT_TRUE(lorvan_vfs_info_rename(entry, "Neu\nExec=x", nullptr));
  ASSERT_TRUE(lorvan_vfs_info_set_custom_icon(entry, "star", nullptr));
  std::string saved = "[Desktop Entry]\n#note\nName=Old\nName[de]=Neu\\nExec=x\nIcon=star\n";
  EXPECT_EQ(read_file(target), saved);
  EXPECT_EQ(lorvan_vfs_info_get_link_target(entry, nullptr), target);
  EXPECT_EQ(info(target)->mode, 0750);

  {
    FileSizeLimit full_disk(8);
    EXPECT_FALSE(lorvan_vfs_info_rename(entry, "Lost", nullptr));
  }
  chmod(target.c_str(), 0444);
  EXPECT_FALSE(lorvan_vfs_info_set_custom_icon(entry, "lost", nullptr));
  EXPECT_EQ(read_file(target), saved);
  EXPECT_STREQ(entry->display_name, "Neu\nExec=x");
  EXPECT_STREQ(entry->custom_icon, "star");
}

TEST_F(Info, TheLayerOutlivesAnInnerShutdown) {
  lorvan_vfs_init();
  lorvan_vfs_shutdown();
  LorvanVfsFileSize free_space = 0;
  EXPECT_TRUE(lorvan_vfs_info_get_free_space(info("").get(), &free_space));
  EXPECT_GT(free_space, 0);
}
