// Which command makes the thumbnails of which MIME type.
#include "util/vusk-environment.h"
#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "util/zov-shell-line.h"
#include "util/zov-string.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-private.h"

namespace {

// Builds the table from MIME type to thumbnailer command, and turns such a command into a shell
// line for one file. Loading fills the table from three sources in turn: known programs that are
// installed, the formats gdk-pixbuf reads, and thumbnailer description files. They write through
// enter, where a later source replaces an earlier one, so the order of the calls is the order of
// precedence. The percent codes in a command stay unfilled until thumbnailer_script_expand sees
// the size and the paths.
struct CommonThumbnailer {
  const char *program;
  const char *arguments;
  const char *mime_types;
};

}  // namespace

// Shared by two entries, so that the second font program replaces the first for exactly the same
// types.
constexpr const char *kFontTypes =
    "application/x-font-otf;application/x-font-pcf;application/x-font-ttf;application/x-font-type1";

constexpr CommonThumbnailer kCommonThumbnailers[] = {
    {"evince-thumbnailer", "-s %s %u %o", "application/pdf;application/x-dvi"},
    {"totem-video-thumbnailer", "-s %s %u %o",
     "application/ogg;application/vnd.rn-realmedia;application/x-extension-m4a;application/x-extension-mp4;"
     "application/x-matroska;application/x-ogg;application/x-shockwave-flash;application/x-shorten;"
     "audio/x-pn-realaudio;image/vnd.rn-realpix;misc/ultravox;video/3gpp;video/dv;video/mp4;video/mpeg;"
     "video/msvideo;video/quicktime;video/vnd.rn-realvideo;video/x-anim;video/x-avi;video/x-flc;video/x-fli;"
     "video/x-mpeg;video/x-ms-asf;video/x-ms-wmv;video/x-msvideo;video/x-nsv"},
    {"gsf-office-thumbnailer", "-i %i -o %o -s %s",
     "application/vnd.ms-excel;application/vnd.ms-powerpoint;"
     "application/vnd.oasis.opendocument.presentation;"
     "application/vnd.oasis.opendocument.presentation-template;"
     "application/vnd.oasis.opendocument.spreadsheet;application/vnd.oasis.opendocument.spreadsheet-template;"
     "application/vnd.oasis.opendocument.text;application/vnd.oasis.opendocument.text-template"},
    {"gnome-thumbnail-font", "%u %o", kFontTypes},
    {"gnome-theme-thumbnailer", "%u %o", "application/x-gnome-theme;application/x-gnome-theme-installed"},
};

constexpr const char *kFontThumbnailer = "varnholt-vfs-font-thumbnailer-1";
// Takes both sides of the size: %s gives the width and %h the height.
constexpr const char *kImageCommand = "varnholt-vfs-pixbuf-thumbnailer-1 %s %i %o %h";

// The key is the name that the database's record carries, which need not be the spelling passed
// in. A type already in the table gets the new command.
static void enter(LorvanVfsThumbnailers &table, const Strings &mime_types, const std::string &command) {
  for (const std::string &name : mime_types) {
    // Also drops the empty pieces that splitting a list can leave, as after a trailing semicolon.
    if (name.find('/') == name.npos)
      continue;
    auto mime_info = lorvan_vfs_mime_database_get_info(_lorvan_vfs_mime_database, name.c_str());
    table[lorvan_vfs_mime_info_get_name(mime_info)] = command;
  }
}

// With backslashes, since only a line that starts with "/" is taken for a path.
static std::string escape_program(const std::string &path) {
  std::string escaped;
  for (char c : path) {
    // Tested before punctuation, which "%" also is: it has to be doubled, as
    // thumbnailer_script_expand reads a single one as the start of a code.
    if (c == '%')
      escaped += '%';
    else if (g_ascii_isspace(c) || (g_ascii_ispunct(c) && c != '/'))
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

static void enter_common_programs(LorvanVfsThumbnailers &table) {
  for (auto [program, arguments, mime_types] : kCommonThumbnailers) {
    if (auto path = zov_find_program(program))
      enter(table, split(mime_types, ";"), escape_program(*path) + " " + arguments);
  }
  const char *libexec = extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_LIBEXECDIR);
  // Runs after the loop so that this program, where found, takes the font types over from
  // gnome-thumbnail-font.
  if (zov_find_program(join_path(libexec, kFontThumbnailer)) || zov_find_program(kFontThumbnailer))
    enter(table, split(kFontTypes, ";"), strprintf("%s %s", kFontThumbnailer, "-i %i -o %o -s %s"));
}

static void enter_image_formats(LorvanVfsThumbnailers &table) {
  // Only the list is the caller's to free; the formats in it belong to gdk-pixbuf.
  auto formats = own(gdk_pixbuf_get_formats());
  for (GdkPixbufFormat *format : items<GdkPixbufFormat>(formats.get()))
    enter(table, take_strings(gdk_pixbuf_format_get_mime_types(format)), kImageCommand);
}

// Without a command the caller enters nothing, and the types keep what an earlier source gave
// them. The keys are tried from the most specific to the plain one, and only the second has
// environment variables filled in.
static std::optional<std::string> described_command(const VuskRc *rc) {
  const char *try_exec = vusk_rc_read_entry_untranslated(rc, "TryExec");
  if (!zov_str_equal(vusk_rc_read_entry_untranslated(rc, "Type"), "X-Thumbnailer") ||
      (try_exec && !zov_find_program(try_exec)))
    return std::nullopt;
  if (const char *command = vusk_rc_read_entry_untranslated(rc, "X-Thumbnailer-Varnholt-Command-Exec"))
    return command;
  if (const char *command = vusk_rc_read_entry_untranslated(rc, "X-Thumbnailer-Varnholt-Env-Exec"))
    return vusk_substitute_environment(command);
  return optional_string(vusk_rc_read_entry_untranslated(rc, "X-Thumbnailer-Exec"));
}

static void enter_descriptions(LorvanVfsThumbnailers &table) {
  for (const std::string &name : extra_resource_match(VUSK_RESOURCE_DATA, "thumbnailers/*.desktop", true)) {
    // The leading slash makes this match a whole file name, not just the end of a longer one.
    if (name.ends_with("/lorvan-vfs-font-thumbnailer-1.desktop"))
      continue;
    auto rc = vusk_rc_open_config(VUSK_RESOURCE_DATA, name.c_str(), true);
    vusk_rc_set_group(rc.get(), "Desktop Entry");
    if (auto command = described_command(rc.get()))
      enter(table, split(vusk_rc_read_entry_untranslated(rc.get(), "MimeType", ""), ";"), *command);
  }
}

LorvanVfsThumbnailers _lorvan_vfs_thumbnailers_load() {
  LorvanVfsThumbnailers table;
  enter_common_programs(table);
  enter_image_formats(table);
  enter_descriptions(table);
  return table;
}

std::string thumbnailer_script_expand(const std::string &script, int width, int height,
                                      const std::string &input, const std::string &output) {
  ZovShellLine line(ZovShellLine::kShell);
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '%') {
      line.append_syntax({&script[i], 1});
      continue;
    }
    // After a lone "%" at the end this reads the terminating null, which std::string guarantees;
    // it matches no case and the loop stops. An unknown code vanishes together with its "%".
    switch (script[++i]) {
      case 's':
        line.append_syntax(std::to_string(width));
        break;
      case 'h':
        line.append_syntax(std::to_string(height));
        break;
      case 'i':
        // Paths go in as values, not as syntax, because their characters are not part of the
        // command language.
        line.append_value(input);
        break;
      case 'o':
        line.append_value(output);
        break;
      case 'u':
        // A relative path has no URI, so %u then adds nothing to the line.
        if (auto uri = take_optional(g_filename_to_uri(input.c_str(), nullptr, nullptr)))
          line.append_value(*uri);
        break;
      case '%':
        line.append_syntax("%");
        break;
    }
  }
  return line.text();
}
