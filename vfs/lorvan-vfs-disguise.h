// Whether a name makes the reader take what it names for a document, judged by what the views draw of it.
// Any thread may call it.
#pragma once

#include <span>

#include "util/kit.h"
#include "util/vusk-rc.h"

// Whether `name`, shown as the name of a file that runs when it is opened, poses as a document: whether,
// read as a reader sees it drawn, it ends in one of the document suffixes below. That is so for any name
// that turns its text around, which can put any suffix before the reader's eyes.
bool _lorvan_vfs_name_poses_as_document(const char *name);

// The Name that a desktop entry is shown by, or null where it cannot serve and the entry is shown by the
// display name of its file.
const char *_lorvan_vfs_launcher_shown_name(const VuskRc *entry);

// Whether a desktop entry, read as it stands, poses as a document by the name it is shown by: its Name, or
// `file_display_name` where that cannot serve.
bool _lorvan_vfs_launcher_poses_as_document(const VuskRc *entry, const char *file_display_name);

// The suffixes, in lower case and without their full stop, of the files that users open as documents: pages
// to read, office documents, images, sound, video, archives and packages, disk images, plain text, web pages,
// mail, calendars and address cards. A programming language's source (".ts" too), a site's name (".au") or
// a version is none of them.
std::span<const char *const> _lorvan_vfs_document_suffixes();
