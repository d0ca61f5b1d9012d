// Decodes the images that files and settings name, one after another, for the program that started it. As
// a process of its own, under limits that it sets itself, a hostile image can only harm this one.
#include "commands/commands.h"
#include "util/zov-icon-decoder.h"

int lorvan_vfs_icon_decoder_main(int argc, char **argv) {
  return zov_icon_decoder_serve(argc, argv, STDIN_FILENO, STDOUT_FILENO);
}
