/*
 * Maps the name of each internal command to its main function; callers get a view of constant
 * static data, with nothing to free.
 */
#include "commands/commands.h"

#include "vfs/lorvan-vfs-internal-command.h"

constexpr LorvanVfsInternalCommand kCommands[] = {
    {"varnholt-vfs-mime-cleaner-1", lorvan_vfs_mime_cleaner_main},
    {"varnholt-sendto-email", lorvan_sendto_email_main},
    {"varnholt-vfs-pixbuf-thumbnailer-1", lorvan_vfs_pixbuf_thumbnailer_main},
    {kIconDecoderCommand, lorvan_vfs_icon_decoder_main},
};

std::span<const LorvanVfsInternalCommand> lorvan_vfs_internal_commands() {
  return kCommands;
}
