// What all tree models without children have in common.
#pragma once

#include <gtk/gtk.h>

// Fills get_flags, get_iter, iter_children, iter_has_child and iter_parent, by way of the model's own
// iter_nth_child. With `iters_persist`, an iterator stays valid for as long as its row exists.
void zov_flat_model_init(GtkTreeModelIface *iface, bool iters_persist);
