// The application's state, shared by its three sources. The one that opens windows is in app/window.
#pragma once

#include <list>

#include "app/actions/lorvan-application.h"
#include "app/core/lorvan-preferences.h"

struct LorvanApplicationPrivate {
  struct Toplevel {
    GtkWidget *window;
    Connection destroyed;
  };

  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  std::list<Toplevel> windows;  // the newest first
  Source show_dialogs_timer;
  bool daemon = false;
};
