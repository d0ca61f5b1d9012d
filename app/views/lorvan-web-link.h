// Desktop entries for the links that are dragged out of web browsers.
#pragma once

#include "util/kit.h"

// Has the desktop entry editor make the link in `folder`; without that program, writes it under a free name.
// A link without a title is named after its URL.
bool lorvan_web_link_create(GdkScreen *screen, const std::string &folder, const std::string &url,
                            const std::string &title, GError **error);
