// The C++ kit: owners, sources, connections, types and properties over GLib and GObject.
#pragma once

#include <glib/gi18n-lib.h>

#include "util/kit/connection.h"
#include "util/kit/flags.h"
#include "util/kit/list.h"
#include "util/kit/owned.h"
#include "util/kit/property.h"
#include "util/kit/ref.h"
#include "util/kit/source.h"
#include "util/kit/text.h"
#include "util/kit/type.h"
#include "util/kit/value.h"
