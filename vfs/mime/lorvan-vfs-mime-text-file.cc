/*
 * Reads a whole file into memory and hands its key and value pairs to a callback.
 */
#include "vfs/mime/lorvan-vfs-mime-text-file.h"

#include <cstring>

static void visit_line(char *line, const char *separators,
                       const LorvanVfsMimeTextFile::EntryFunc &entry_func) {
  size_t key_length = strcspn(line, separators);
  char *value = line + key_length + strspn(line + key_length, separators);
  if (*line == '#' || key_length == 0 || !*value)
    return;
  // Cut only now, because the search for the value needs the separator that the NUL overwrites.
  line[key_length] = '\0';
  entry_func({line, key_length}, value);
}

bool LorvanVfsMimeTextFile::read(const std::string &filename, const char *separators,
                                 const EntryFunc &entry_func) {
  if (!g_file_get_contents(filename.c_str(), out(contents_), nullptr, nullptr))
    return false;
  char *rest = contents_.get();
  // A CR LF pair yields an empty line in between, which visit_line drops.
  while (char *line = strsep(&rest, "\r\n"))
    visit_line(line + strspn(line, " \t\v\f"), separators, entry_func);
  return true;
}
