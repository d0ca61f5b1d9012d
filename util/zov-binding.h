// Keeps a property of one object equal to a property of another. A binding holds no reference, and ends
// by itself with either object; its pointer is needed only to end it sooner.
#pragma once

#include <glib-object.h>

struct ZovBinding;
struct ZovMutualBinding;

// Fills `dst_value` and answers TRUE. Null stands for GLib's own transformation.
using ZovBindingTransform = gboolean (*)(const GValue *src_value, GValue *dst_value, gpointer user_data);

ZovBinding *zov_binding_new(gpointer src_object, const char *src_property, gpointer dst_object,
                            const char *dst_property);
ZovBinding *zov_binding_new_negated(gpointer src_object, const char *src_property, gpointer dst_object,
                                    const char *dst_property);
ZovBinding *zov_binding_new_full(gpointer src_object, const char *src_property, gpointer dst_object,
                                 const char *dst_property, ZovBindingTransform transform,
                                 GDestroyNotify destroy_notify, gpointer user_data);
void zov_binding_unbind(ZovBinding *binding);

// Both ways; the first transfer goes from `object1` to `object2`.
ZovMutualBinding *zov_mutual_binding_new(gpointer object1, const char *property1, gpointer object2,
                                         const char *property2);
ZovMutualBinding *zov_mutual_binding_new_negated(gpointer object1, const char *property1, gpointer object2,
                                                 const char *property2);
ZovMutualBinding *zov_mutual_binding_new_full(gpointer object1, const char *property1, gpointer object2,
                                              const char *property2, ZovBindingTransform transform,
                                              ZovBindingTransform reverse_transform,
                                              GDestroyNotify destroy_notify, gpointer user_data);
void zov_mutual_binding_unbind(ZovMutualBinding *binding);

gboolean zov_binding_transform_negate(const GValue *src_value, GValue *dst_value, gpointer user_data);

// One transfer, clamped into the target property's range.
void zov_bind_properties_transfer(GObject *src_object, GParamSpec *src_pspec, GObject *dst_object,
                                  GParamSpec *dst_pspec, ZovBindingTransform transform, gpointer user_data);
