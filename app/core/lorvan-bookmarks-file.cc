/*
 * Reads and rewrites a bookmarks file that others may change at the same time. Each event from the
 * watch reads the whole file again, and the listener is called only if the contents differ from
 * contents_. A successful write stores its text there too, so the events it causes pass unnoticed.
 */
#include "app/core/lorvan-bookmarks-file.h"

#include "util/vusk-files.h"
#include "util/zov-replace-file.h"
#include "util/zov-string.h"

static LorvanBookmarksFile::Line parse(const std::string &text) {
  std::string line = zov_str_trim(text);
  std::string location = line.substr(0, line.find_first_of(kWhitespace));
  auto folder = lorvan_file_get_for_uri(location.c_str(), nullptr);
  if (!folder || !lorvan_file_is_directory(folder))
    return {text};
  return {text, folder, zov_str_trim(line.substr(location.size()))};
}

void LorvanBookmarksFile::start(std::function<void(std::vector<Line>)> changed) {
  changed_ = std::move(changed);
  filename_ = join_path(vusk_home_dir(), ".gtk-bookmarks");
  if (auto path = lorvan_vfs_path_new(filename_.c_str(), nullptr))
    watch_ = Watch::file(path, [this](LorvanVfsMonitorEvent, LorvanVfsPath *) { read(); });
  read();
}

void LorvanBookmarksFile::read() {
  Owned<char> data;
  gsize length = 0;
  g_file_get_contents(filename_.c_str(), out(data), &length, out(read_error_));

  // One write may cause any number of events, so only the contents can tell whose write it was.
  std::string contents = data ? std::string(data.get(), length) : "";
  // contents_ starts out empty, so a missing or empty file causes no call at the start.
  if (std::exchange(contents_, contents) == contents)
    return;

  Strings texts = split(contents, "\n");
  // The last line break would leave an empty text behind: "a\nb\n" splits into "a", "b" and "".
  if (contents.ends_with('\n'))
    texts.pop_back();
  std::vector<Line> lines;
  for (const std::string &text : texts)
    lines.push_back(parse(text));
  changed_(std::move(lines));
}

// A missing file has nothing to lose and is simply created; any other read error stops the write.
void LorvanBookmarksFile::write(const std::string &contents) {
  // Bookmarks that could not be read would be lost.
  if (read_error_ && read_error_->code != G_FILE_ERROR_NOENT) {
    g_warning("Failed to write `%s': %s", filename_.c_str(), read_error_->message);
    return;
  }

  auto failure = zov_try_replace_file(filename_, contents, {.new_file_mode = 0600});
  if (!failure)
    contents_ = contents;
  else if (failure->step == ZovReplaceFailure::kOpen)
    g_warning("Failed to open `%s' for writing: %s", failure->temporary.c_str(),
              g_strerror(failure->error_number));
  else
    g_warning("Failed to write `%s': %s", filename_.c_str(), g_strerror(failure->error_number));
}

std::string LorvanBookmarksFile::format(LorvanFile *folder, const std::string &name) {
  return lorvan_file_get_uri(folder) + (name.empty() ? "" : " " + name) + "\n";
}
