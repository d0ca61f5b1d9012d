// The internal command that tidies the user's own application entries: it merges those with the same
// command, deletes those whose program is gone, and prunes defaults.list.
#pragma once

int lorvan_vfs_mime_cleaner_main(int argc, char **argv);
