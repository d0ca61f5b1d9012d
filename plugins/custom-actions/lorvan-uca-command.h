// What a custom action has to do with files, which are LorvanxFileInfos: whether it applies, and what it
// runs.
#pragma once

#include "plugins/custom-actions/lorvan-uca-item.h"

// The positions of the actions that apply to all of the files.
std::vector<int> lorvan_uca_match_actions(const std::vector<LorvanUcaModelItem> &actions, GList *files);

// The line for the shell. A file's name arrives as data, whatever quotes surround its code.
std::optional<std::string> lorvan_uca_expand_command(std::string_view command, GList *files, GError **error);
