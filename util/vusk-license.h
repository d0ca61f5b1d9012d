// The utility library's version, and licence notices for about dialogs.
#pragma once

enum VuskLicenseTextType {
  VUSK_LICENSE_TEXT_BSD,
  VUSK_LICENSE_TEXT_GPL,
  VUSK_LICENSE_TEXT_LGPL,
};

const char *vusk_library_version();
const char *vusk_license_text(VuskLicenseTextType kind);
