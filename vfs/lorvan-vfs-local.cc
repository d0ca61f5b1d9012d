#include "vfs/lorvan-vfs-local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <unordered_map>

#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

constexpr mode_t kAnyRead = 0444;
constexpr mode_t kAnyWrite = 0222;

// An entry is read whole when its folder is merely shown, so a huge file of that type would hang the program.
constexpr LorvanVfsFileSize kLargestDesktopEntry = 256 << 10;

constexpr std::pair<LorvanVfsFileType, const char *> kSpecialMimeTypes[] = {
    {LORVAN_VFS_FILE_TYPE_FIFO, "inode/fifo"},
    {LORVAN_VFS_FILE_TYPE_CHARDEV, "inode/chardevice"},
    {LORVAN_VFS_FILE_TYPE_BLOCKDEV, "inode/blockdevice"},
    {LORVAN_VFS_FILE_TYPE_SYMLINK, "inode/symlink"},
    {LORVAN_VFS_FILE_TYPE_SOCKET, "inode/socket"},
    {LORVAN_VFS_FILE_TYPE_DOOR, "inode/door"},
    {LORVAN_VFS_FILE_TYPE_PORT, "inode/port"},
};

namespace {

// A file by its whole name, and by a name that is quicker to look up from an open folder.
struct Location {
  const char *filename;
  int folder;
  const char *relative_name;

  bool allows(int access) const { return faccessat(folder, relative_name, access, 0) == 0; }
};

// Which MIME types can be run, so that a listing asks the database once for each.
using RunnableTypes = std::unordered_map<LorvanVfsMimeInfo *, bool>;

}  // namespace

void _lorvan_vfs_local_store_status(LorvanVfsInfo *info, const struct stat &status) {
  info->type = LorvanVfsFileType(IFTODT(status.st_mode));
  info->mode = LorvanVfsFileMode(status.st_mode & ALLPERMS);
  info->uid = status.st_uid;
  info->gid = status.st_gid;
  info->size = status.st_size;
  info->atime = status.st_atime;
  info->mtime = status.st_mtime;
  info->ctime = status.st_ctime;
  info->device = status.st_dev;
}

static LorvanVfsFileType type_for_hint(guint32 hint) {
  for (guint32 known : {DT_REG, DT_LNK, DT_FIFO, DT_CHR, DT_BLK, DT_SOCK}) {
    if (hint == known)
      return LorvanVfsFileType(hint);
  }
  return LORVAN_VFS_FILE_TYPE_DIRECTORY;
}

// False with errno set.
static bool read_status(LorvanVfsInfo *info, const Location &location, bool quick) {
  if (guint32 hint = _lorvan_vfs_path_get_type_hint(info->path); quick && hint != DT_UNKNOWN) {
    info->type = type_for_hint(hint);
    info->mode = LorvanVfsFileMode(ACCESSPERMS);
    return true;
  }

  struct stat status;
  if (fstatat(location.folder, location.relative_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  _lorvan_vfs_local_store_status(info, status);
  if (!quick && S_ISLNK(status.st_mode)) {
    info->flags |= LORVAN_VFS_FILE_FLAGS_SYMLINK;
    if (fstatat(location.folder, location.relative_name, &status, 0) == 0)
      _lorvan_vfs_local_store_status(info, status);
  }
  return true;
}

static bool is_runnable_type(LorvanVfsMimeInfo *mime_info, RunnableTypes &known) {
  auto [entry, is_new] = known.try_emplace(mime_info, false);
  if (is_new) {
    for (auto *type : lorvan_vfs_mime_database_get_infos_for_info(_lorvan_vfs_mime_database, mime_info))
      entry->second |= type == lorvan_vfs_mime_application_x_executable ||
                       type == lorvan_vfs_mime_application_x_shellscript;
  }
  return entry->second;
}

static void set_mime_type(LorvanVfsInfo *info, const char *name) {
  _lorvan_vfs_info_set_mime_info(info,
                                 lorvan_vfs_mime_database_get_info(_lorvan_vfs_mime_database, name).get());
}

// Themes want an icon's name without a suffix, but a dot may also be part of the name.
static std::string icon_name_for(std::string icon) {
  for (std::string_view suffix : {".png", ".svg", ".svgz", ".xpm", ".jpg", ".jpeg", ".gif", ".ico"}) {
    if (icon.ends_with(suffix) && !icon.starts_with('/'))
      return icon.substr(0, icon.size() - suffix.size());
  }
  return icon;
}

static bool starts_something(const VuskRc *entry) {
  std::string_view type = vusk_rc_read_entry_untranslated(entry, "Type", "Application");
  return (type == "Application" && vusk_rc_read_entry(entry, "Exec")) ||
         (type == "Link" && vusk_rc_read_entry(entry, "URL"));
}

// Characters that a reader takes for a full stop between a name and its suffix: those to which Unicode's
// confusables data (UTS #39, as ICU 72 carries it) gives the skeleton "." or "\u00b7". What is a full stop
// by its compatibility decomposition (U+FF0E, U+FE52, U+2024) the toolkit's own tables tell.
constexpr gunichar kFullStopLookAlikes[] = {
    0x00B7,           // middle dot
    0x0387,           // Greek ano teleia
    0x0660,  0x06F0,  // Arabic-Indic digits zero
    0x0701,  0x0702,  // Syriac full stops
    0x1427,           // Canadian syllabics final middle dot
    0x16EB,           // runic single punctuation
    0x2022,           // bullet
    0x2024,           // one dot leader
    0x2027,           // hyphenation point
    0x2219,           // bullet operator
    0x22C5,           // dot operator
    0x2E31,           // word separator middle dot
    0x30FB,           // katakana middle dot
    0xA4F8,           // Lisu letter tone mya ti
    0xA60E,           // Vai full stop
    0xA78F,           // Latin letter sinological dot
    0xFF65,           // halfwidth katakana middle dot
    0x10101,          // Aegean word separator dot
    0x10A50,          // Kharoshthi punctuation dot
    0x1D16D,          // musical symbol combining augmentation dot
};

// How many full stops a reader sees in a character: one for a look-alike, as many as its compatibility
// decomposition holds if that is nothing else, such as two for U+2025.
static int full_stops_in(gunichar c) {
  if (c < 0x80)
    return c == '.';
  if (std::ranges::find(kFullStopLookAlikes, c) != std::end(kFullStopLookAlikes))
    return 1;
  gunichar decomposed[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
  gsize length = g_unichar_fully_decompose(c, TRUE, decomposed, G_N_ELEMENTS(decomposed));
  bool only_stops =
      std::ranges::all_of(std::span(decomposed, length), [](gunichar part) { return part == '.'; });
  return only_stops ? int(length) : 0;
}

// The Hangul fillers are default-ignorable, yet the shaper draws them with the font's glyph: a blank in most
// fonts that have one, a box elsewhere, nothing in a few. So a name is read both with them left out and with
// a run of them taken for a run of blanks.
static bool is_hangul_filler(gunichar c) {
  return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

// Blanks, and what a reader takes for nothing at the end of a name.
static bool looks_blank(gunichar c) {
  if (c < 0x80)
    return c == ' ' || c < 0x20 || c == 0x7F;
  return g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR ||
         g_unichar_type(c) == G_UNICODE_CONTROL || c == 0x2800 ||  // braille pattern blank
         is_hangul_filler(c);
}

// A one-line label shows nothing of what follows a line break.
static bool breaks_the_line(gunichar c) {
  return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// A mark is drawn over or under the character before it, so that it adds nothing that a reader sees beside.
static bool is_combining_mark(gunichar c) {
  if (c < 0x80)
    return false;
  GUnicodeType type = g_unichar_type(c);
  return type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_ENCLOSING_MARK;
}

// A run of blanks pushes what follows it away from the rest of a name: past the edge of its label in a list,
// onto lines of its own under an icon. How long a run hides the rest depends on the width of the label, so
// any run this long is taken for the end of what is seen; ordinary names hold none.
constexpr int kBlanksThatHideTheRest = 3;

// The parts of a name that a reader may take for the whole of it: the name itself, and what stands before
// each line break and each run of blanks that hides the rest.
static std::vector<std::string_view> parts_that_may_be_seen(std::string_view name) {
  std::vector<std::string_view> parts{name};
  int blanks = 0;
  const char *text = name.data(), *run_start = text;
  for (const char *p = text; p < text + name.size(); p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (zov_unichar_is_default_ignorable(c) && !is_hangul_filler(c))
      continue;
    if (breaks_the_line(c)) {
      parts.emplace_back(text, blanks ? run_start - text : p - text);
      blanks = 0;
    } else if (looks_blank(c)) {
      if (blanks++ == 0)
        run_start = p;
      if (blanks == kBlanksThatHideTheRest)
        parts.emplace_back(text, run_start - text);
    } else {
      blanks = 0;
    }
  }
  return parts;
}

// The Latin letter or digit that a character draws, where it is one with marks on it ("\u1e55" is a "p"
// with an acute) or one of another width or style (the full-width "\uff50"); otherwise 0.
static gunichar ascii_letter_in(gunichar c) {
  gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
  gsize length = g_unichar_fully_decompose(c, TRUE, parts, G_N_ELEMENTS(parts));
  gunichar letter = 0;
  for (gunichar part : std::span(parts, length)) {
    if (is_combining_mark(part))
      continue;
    if (letter || part >= 0x80 || !g_ascii_isalnum(part))
      return 0;
    letter = part;
  }
  return letter;
}

// The name as it reads: without the code points that draw nothing and the marks drawn on other characters,
// whether apart or composed with them, look-alike full stops as full stops, and without the dots, blanks and
// controls at its end that hide a suffix from the lookup but not from the eye.
static std::string name_as_read(std::string_view name) {
  std::string read;
  const char *end = name.data() + name.size();
  for (const char *p = name.data(); p < end; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (int stops = full_stops_in(c)) {
      read.append(stops, '.');
    } else if (gunichar letter = c < 0x80 ? 0 : ascii_letter_in(c)) {
      read += char(letter);
    } else if (!zov_unichar_is_default_ignorable(c) && !is_combining_mark(c)) {
      char encoded[6];
      read.append(encoded, g_unichar_to_utf8(c, encoded));
    }
  }
  while (!read.empty()) {
    const char *last = g_utf8_find_prev_char(read.c_str(), read.c_str() + read.size());
    gunichar c = g_utf8_get_char(last);
    if (c != '.' && !looks_blank(c))
      break;
    read.erase(last - read.c_str());
  }
  return read;
}

// The order in which a label draws a name differs from the stored one only where it holds a character of a
// right-to-left script or a mark of direction, none of which is ASCII.
static std::string in_drawn_order(std::string_view text) {
  std::string stored(text);
  if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return stored;
  return zov_str_in_drawn_order(stored.c_str());
}

// Whether a name makes the reader expect a file of another type than this one, which `is_own_type` knows:
// what it says by its suffix, in stored order and in the order in which it is drawn, read as it is seen. A
// name that turns its text around can put any suffix before the reader's eyes, whatever it says in stored
// order. The marks that a Hebrew or Arabic name holds turn around only the runs of other scripts beside
// them, so such a name is read as it is drawn, too: "\u200fpdf\u200f.\u200fscan" shows "scan.pdf".
static bool poses_as_another_type(const char *name, const auto &is_own_type) {
  for (const char *p = name; *p; p = g_utf8_next_char(p)) {
    if (zov_unichar_reorders_text(g_utf8_get_char(p)))
      return true;
  }
  // Most names read as they are stored, so each reading is looked up once.
  Strings readings{name};
  for (std::string_view seen : parts_that_may_be_seen(name)) {
    for (std::string reading : {name_as_read(seen), name_as_read(in_drawn_order(seen))}) {
      if (std::ranges::find(readings, reading) == readings.end())
        readings.push_back(std::move(reading));
    }
  }
  return std::ranges::any_of(readings, [&](const std::string &reading) {
    auto guess = lorvan_vfs_mime_database_get_info_for_suffix(_lorvan_vfs_mime_database, reading.c_str());
    return guess != lorvan_vfs_mime_application_octet_stream && !is_own_type(guess.get());
  });
}

// A launcher that calls itself "invoice.pdf" is out to be mistaken for one, and so is a program.
static void hold_back_as_disguised(LorvanVfsInfo *info) {
  set_mime_type(info, "x-lorvan/suspected-malware");
  info->flags &= ~LORVAN_VFS_FILE_FLAGS_EXECUTABLE;
}

static void describe_desktop_entry(LorvanVfsInfo *info, const char *filename) {
  auto entry = vusk_rc_open_file(filename, true);
  if (!entry)
    return;
  vusk_rc_set_group(entry.get(), G_KEY_FILE_DESKTOP_GROUP);
  if (starts_something(entry.get()))
    info->flags |= LORVAN_VFS_FILE_FLAGS_EXECUTABLE;

  // Where the Name cannot serve, the launcher is shown by its file name, which may pose as well.
  const char *name = vusk_rc_read_entry(entry.get(), "Name", "");
  bool has_name = *name != '\0' && g_utf8_validate(name, -1, nullptr) && !strchr(name, '/');
  auto is_a_launcher = [](LorvanVfsMimeInfo *type) { return type == lorvan_vfs_mime_application_x_desktop; };
  if ((info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) &&
      poses_as_another_type(has_name ? name : info->display_name, is_a_launcher)) {
    hold_back_as_disguised(info);
    return;
  }
  if (has_name)
    _lorvan_vfs_info_set_display_name(info, name);

  const char *icon = vusk_rc_read_entry_untranslated(entry.get(), "Icon", "");
  if (*icon != '\0')
    _lorvan_vfs_info_set_icon(info, icon_name_for(icon).c_str());
}

static void describe_regular_file(LorvanVfsInfo *info, const Location &location, bool quick,
                                  RunnableTypes &runnable) {
  info->mime_info = lorvan_vfs_mime_database_get_info_for_file_po(
                        _lorvan_vfs_mime_database, location.filename, info->display_name, quick)
                        .release();
  if ((info->mode & kAnyRead) && is_runnable_type(info->mime_info, runnable) &&
      (quick || location.allows(X_OK)))
    info->flags |= LORVAN_VFS_FILE_FLAGS_EXECUTABLE;
  if (_lorvan_vfs_info_is_desktop_entry(info)) {
    if (!quick && info->size <= kLargestDesktopEntry)
      describe_desktop_entry(info, location.filename);
    return;
  }
  // A program runs when it is opened, so a name that makes it look like a document is a trap.
  auto is_a_program = [&runnable](LorvanVfsMimeInfo *type) { return is_runnable_type(type, runnable); };
  if ((info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) &&
      poses_as_another_type(info->display_name, is_a_program))
    hold_back_as_disguised(info);
}

static void describe_folder(LorvanVfsInfo *info, const Location &location) {
  _lorvan_vfs_info_set_mime_info(info, lorvan_vfs_mime_inode_directory);
  if (strcmp(location.filename, "/") == 0) {
    _lorvan_vfs_info_set_icon(info, "gnome-dev-harddisk");
    _lorvan_vfs_info_set_display_name(info, _("File System"));
  }
}

static void describe_special_file(LorvanVfsInfo *info) {
  auto *row = std::ranges::find(kSpecialMimeTypes, info->type, [](auto &known) { return known.first; });
  set_mime_type(info, row == std::end(kSpecialMimeTypes) ? "application/octet-stream" : row->second);
}

static Ref<LorvanVfsInfo> build_info(LorvanVfsPath *path, const Location &location, bool quick,
                                     RunnableTypes &runnable, GError **error) {
  auto info = _lorvan_vfs_info_new(path);
  if (!read_status(info, location, quick)) {
    lorvan_vfs_set_error_from_current_errno(error);
    return nullptr;
  }

  if (quick) {
    info->flags |= LORVAN_VFS_FILE_FLAGS_QUICK;
    if (info->type == LORVAN_VFS_FILE_TYPE_SYMLINK)
      info->mode = LorvanVfsFileMode(0);
  }
  if ((info->mode & kAnyRead) && (quick || location.allows(R_OK)))
    info->flags |= LORVAN_VFS_FILE_FLAGS_READABLE;
  if ((info->mode & kAnyWrite) && (quick || location.allows(W_OK)))
    info->flags |= LORVAN_VFS_FILE_FLAGS_WRITABLE;

  if (info->type == LORVAN_VFS_FILE_TYPE_REGULAR)
    describe_regular_file(info, location, quick, runnable);
  else if (info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY)
    describe_folder(info, location);
  else
    describe_special_file(info);
  return info;
}

Ref<LorvanVfsInfo> _lorvan_vfs_local_get_info(LorvanVfsPath *path, const char *filename, GError **error,
                                              bool quick) {
  RunnableTypes runnable;
  return build_info(path, {filename, AT_FDCWD, filename}, quick, runnable, error);
}

void _lorvan_vfs_local_listdir(LorvanVfsPath *path, GError **error, bool quick,
                               const LorvanVfsInfoReceiver &receive) {
  char folder_name[LORVAN_VFS_PATH_STRING_BUFFER_SIZE];
  if (lorvan_vfs_path_to_string(path, folder_name, sizeof folder_name, error) < 0)
    return;
  auto children = _lorvan_vfs_local_read_dir(path, folder_name, true, nullptr, error);
  if (!children)
    return;
  Fd folder(open(folder_name, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    lorvan_vfs_set_error_from_current_errno(error);
    return;
  }

  RunnableTypes runnable;
  std::string filename = lorvan_vfs_path_is_root(path) ? "/" : folder_name + std::string("/");
  size_t folder_length = filename.size();
  while (!children->empty()) {
    auto child = children->pop_front();
    const char *name = lorvan_vfs_path_get_name(child);
    filename.replace(folder_length, std::string::npos, name);
    if (auto info = build_info(child, {filename.c_str(), folder.get(), name}, quick, runnable, nullptr))
      receive(std::move(info));
  }
}

bool _lorvan_vfs_local_get_free_space(const LorvanVfsPath *path, LorvanVfsFileSize *free_space) {
  struct statfs status;
  if (statfs(lorvan_vfs_path_dup_string(path).c_str(), &status) != 0)
    return false;
  if (free_space)
    *free_space = LorvanVfsFileSize(status.f_bsize) * status.f_bavail;
  return true;
}

std::optional<std::string> _lorvan_vfs_local_get_metadata(const LorvanVfsPath *path,
                                                          LorvanVfsInfoMetadata kind, GError **error) {
  if (kind == LORVAN_VFS_INFO_METADATA_FILE_LINK_TARGET)
    return take_optional(g_file_read_link(lorvan_vfs_path_dup_string(path).c_str(), error));
  lorvan_vfs_set_error_not_supported(error);
  return std::nullopt;
}

static bool rename_on_disk(LorvanVfsInfo *info, const char *source, const char *name, GError **error) {
  // These name the folder itself and its parent, never an entry of its own.
  if (g_str_equal(name, ".") || g_str_equal(name, "..")) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid file name"));
    return false;
  }
  auto disk_name = own(g_filename_from_utf8(name, -1, nullptr, nullptr, error));
  if (!disk_name)
    return false;
  std::string target = join_path(zov_filename_folder(source), disk_name.get());
  if (!lorvan_vfs_rename_without_replacing(source, target.c_str())) {
    lorvan_vfs_set_error_from_current_errno(error);
    return false;
  }

  _lorvan_vfs_info_set_path(info, lorvan_vfs_path_new(target.c_str(), nullptr).get());
  info->flags &= ~LORVAN_VFS_FILE_FLAGS_HIDDEN;
  if (_lorvan_vfs_name_is_hidden(disk_name.get()))
    info->flags |= LORVAN_VFS_FILE_FLAGS_HIDDEN;
  if (info->type == LORVAN_VFS_FILE_TYPE_REGULAR)
    _lorvan_vfs_info_set_mime_info(
        info,
        lorvan_vfs_mime_database_get_info_for_file(_lorvan_vfs_mime_database, target.c_str(), name).get());
  return true;
}

bool _lorvan_vfs_local_rename(LorvanVfsInfo *info, const char *name, GError **error) {
  char source[LORVAN_VFS_PATH_STRING_BUFFER_SIZE];
  if (lorvan_vfs_path_to_string(info->path, source, sizeof source, error) < 0)
    return false;
  bool renamed = _lorvan_vfs_info_is_desktop_entry(info)
                     ? lorvan_vfs_desktop_file_set_key(source, "Name", name, error)
                     : rename_on_disk(info, source, name, error);
  if (renamed)
    _lorvan_vfs_info_set_display_name(info, name);
  return renamed;
}
