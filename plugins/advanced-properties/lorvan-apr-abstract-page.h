// A property page that follows its "file", and emits "file-changed" whenever it should read it again.
#pragma once

#include "extension/lorvanx-file-info.h"
#include "extension/lorvanx-property-page.h"
#include "extension/lorvanx-provider-plugin.h"

constexpr int kPageRowPadding = 3;

ZOV_DECLARE_DERIVABLE_TYPE(LorvanAprAbstractPage, lorvan_apr_abstract_page, LORVAN_APR, ABSTRACT_PAGE,
                           LorvanxPropertyPage)

struct LorvanAprAbstractPageClass {
  LorvanxPropertyPageClass parent_class;
  void (*file_changed)(LorvanAprAbstractPage *abstract_page, LorvanxFileInfo *file);
};

void lorvan_apr_abstract_page_register_type(LorvanxProviderPlugin *plugin);

LorvanxFileInfo *lorvan_apr_abstract_page_get_file(LorvanAprAbstractPage *abstract_page);
void lorvan_apr_abstract_page_set_file(LorvanAprAbstractPage *abstract_page, LorvanxFileInfo *file);

// None without a file, or for one that is not local.
std::optional<std::string> lorvan_apr_abstract_page_get_filename(LorvanAprAbstractPage *abstract_page);

// Gives a new page its child, an empty form.
GtkWidget *lorvan_apr_abstract_page_add_form(LorvanAprAbstractPage *abstract_page);
