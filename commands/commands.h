// The main functions of the internal commands. argv[0] is the command's name.
#pragma once

int lorvan_vfs_mime_cleaner_main(int argc, char **argv);
int lorvan_sendto_email_main(int argc, char **argv);
int lorvan_vfs_pixbuf_thumbnailer_main(int argc, char **argv);
int lorvan_vfs_icon_decoder_main(int argc, char **argv);
