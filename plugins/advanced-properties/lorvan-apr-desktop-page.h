// Edits the main keys of a desktop entry. Each control saves its own key, as soon as the user has changed it.
#pragma once

#include "plugins/advanced-properties/lorvan-apr-abstract-page.h"

ZOV_DECLARE_TYPE(LorvanAprDesktopPage, lorvan_apr_desktop_page, LORVAN_APR, DESKTOP_PAGE,
                 LorvanAprAbstractPage)

void lorvan_apr_desktop_page_register_type(LorvanxProviderPlugin *plugin);
