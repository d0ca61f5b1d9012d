// Whether a name makes the reader take what it names for a document, judged by what the views draw of it.
// Any thread may call it.
#pragma once

#include <span>

#include "util/kit.h"

// Whether `name`, shown as the name of a file that runs when it is opened, poses as a document: whether,
// read as a reader sees it drawn, it ends in one of the document suffixes below. That is so for any name
// that turns its text around, which can put any suffix before the reader's eyes.
bool _lorvan_vfs_name_poses_as_document(const char *name);

// The suffixes, in lower case and without their full stop, of the files that users open as documents: pages
// to read, office documents, images, sound, video, archives, plain text and web pages. A programming
// language's source, a site's name or a version is none of them.
std::span<const char *const> _lorvan_vfs_document_suffixes();
