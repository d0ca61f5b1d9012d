// Shows the format and the size of an image, and what a camera has recorded in it.
#pragma once

#include "plugins/advanced-properties/lorvan-apr-abstract-page.h"

ZOV_DECLARE_TYPE(LorvanAprImagePage, lorvan_apr_image_page, LORVAN_APR, IMAGE_PAGE, LorvanAprAbstractPage)

void lorvan_apr_image_page_register_type(LorvanxProviderPlugin *plugin);
