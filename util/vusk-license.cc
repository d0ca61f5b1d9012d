#include "util/vusk-license.h"

#include "util/vusk-i18n.h"

const char *vusk_library_version() {
  return "4.6.2";
}

const char *vusk_license_text(VuskLicenseTextType kind) {
  vusk_bind_text_domain();
  switch (kind) {
    case VUSK_LICENSE_TEXT_BSD:
      return _(
          "Redistribution and use in source and binary forms, with or without\n"
          "modification, are permitted provided that the following conditions are met:\n\n"
          "1. Redistributions of source code must retain the above copyright notice,\n"
          "this list of conditions and the following disclaimer.\n"
          "2. Redistributions in binary form must reproduce the above copyright notice,\n"
          "this list of conditions and the following disclaimer in the documentation\n"
          "and/or other materials provided with the distribution.\n\n"
          "THIS SOFTWARE IS PROVIDED BY THE AUTHOR \"AS IS\" AND ANY EXPRESS OR IMPLIED\n"
          "WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF\n"
          "MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO\n"
          "EVENT SHALL THE AUTHOR BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,\n"
          "EXEMPLARY, OR CONSEQUENTIAL DAMAGES HOWEVER CAUSED AND ON ANY THEORY OF\n"
          "LIABILITY ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED\n"
          "OF THE POSSIBILITY OF SUCH DAMAGE.\n");
    case VUSK_LICENSE_TEXT_GPL:
      return _(
          "This program is free software; you can redistribute it and/or modify it\n"
          "under the terms of the GNU General Public License as published by the Free\n"
          "Software Foundation; either version 2 of the License, or (at your option)\n"
          "any later version.\n\n"
          "This program is distributed in the hope that it will be useful, but WITHOUT\n"
          "ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or\n"
          "FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public License for\n"
          "more details.\n");
    default:
      return _(
          "This library is free software; you can redistribute it and/or modify it\n"
          "under the terms of the GNU Library General Public License as published by\n"
          "the Free Software Foundation; either version 2 of the License, or (at your\n"
          "option) any later version.\n\n"
          "This library is distributed in the hope that it will be useful, but WITHOUT\n"
          "ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or\n"
          "FITNESS FOR A PARTICULAR PURPOSE. See the GNU Library General Public License\n"
          "for more details.\n");
  }
}
