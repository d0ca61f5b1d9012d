// Bit operators that keep the type of a flags enumeration, as C's do.
#pragma once

#include <gtk/gtk.h>

// clang-format off
#define ZOV_FLAG_OPERATORS(Flags)                                                          \
  constexpr Flags operator|(Flags a, Flags b) { return Flags(unsigned(a) | unsigned(b)); } \
  constexpr Flags operator&(Flags a, Flags b) { return Flags(unsigned(a) & unsigned(b)); } \
  constexpr Flags operator~(Flags a) { return Flags(~unsigned(a)); }                       \
  constexpr Flags &operator|=(Flags &a, Flags b) { return a = a | b; }                     \
  constexpr Flags &operator&=(Flags &a, Flags b) { return a = a & b; }
// clang-format on

ZOV_FLAG_OPERATORS(GFileTest)
ZOV_FLAG_OPERATORS(GIOCondition)
ZOV_FLAG_OPERATORS(GKeyFileFlags)
ZOV_FLAG_OPERATORS(GParamFlags)
ZOV_FLAG_OPERATORS(GSignalFlags)
ZOV_FLAG_OPERATORS(GSignalMatchType)
ZOV_FLAG_OPERATORS(GSpawnFlags)
ZOV_FLAG_OPERATORS(GdkDragAction)
ZOV_FLAG_OPERATORS(GdkEventMask)
ZOV_FLAG_OPERATORS(GdkModifierType)
ZOV_FLAG_OPERATORS(GtkAttachOptions)
ZOV_FLAG_OPERATORS(GtkCellRendererState)
ZOV_FLAG_OPERATORS(GtkDestDefaults)
ZOV_FLAG_OPERATORS(GtkDialogFlags)
ZOV_FLAG_OPERATORS(GtkIconLookupFlags)
ZOV_FLAG_OPERATORS(GtkTreeModelFlags)
