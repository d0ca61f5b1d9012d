#include "util/zov-binding.h"

#include "util/kit.h"

namespace {

// One direction of a binding.
struct ZovBindingLink {
  GObject *src = nullptr;
  GObject *dst = nullptr;
  GParamSpec *src_pspec = nullptr;
  GParamSpec *dst_pspec = nullptr;
  ZovBindingTransform transform = nullptr;
  Connection notified;
};

// Shared with the handlers, since a transfer can end the very binding that makes it.
struct BindingState {
  ~BindingState() {
    if (destroy_notify)
      destroy_notify(user_data);
  }

  ZovBindingLink direct;
  ZovBindingLink reverse;  // never connected in a one-way binding
  GDestroyNotify destroy_notify = nullptr;
  gpointer user_data = nullptr;
};

}  // namespace

struct ZovBinding {
  std::shared_ptr<BindingState> state = std::make_shared<BindingState>();
};

struct ZovMutualBinding : ZovBinding {};

static GParamSpec *find_property(gpointer object, const char *name) {
  GParamSpec *pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(object), name);
  if (!pspec)
    g_critical("%s has no property \"%s\" to bind", G_OBJECT_TYPE_NAME(object), name);
  return pspec;
}

void zov_bind_properties_transfer(GObject *src_object, GParamSpec *src_pspec, GObject *dst_object,
                                  GParamSpec *dst_pspec, ZovBindingTransform transform, gpointer user_data) {
  Value src_value(src_pspec->value_type), dst_value(dst_pspec->value_type);
  g_object_get_property(src_object, src_pspec->name, src_value.get());

  // A second copy is worth sparing where the value is a list of many files.
  if (!transform && G_IS_PARAM_SPEC_BOXED(src_pspec) && src_pspec->value_type == dst_pspec->value_type)
    return g_object_set_property(dst_object, dst_pspec->name, src_value.get());

  bool result = transform ? transform(src_value.get(), dst_value.get(), user_data)
                          : g_value_transform(src_value.get(), dst_value.get());
  g_return_if_fail(result);
  g_param_value_validate(dst_pspec, dst_value.get());
  g_object_set_property(dst_object, dst_pspec->name, dst_value.get());
}

gboolean zov_binding_transform_negate(const GValue *src_value, GValue *dst_value, gpointer) {
  if (!g_value_transform(src_value, dst_value))
    return FALSE;
  g_value_set_boolean(dst_value, !g_value_get_boolean(dst_value));
  return TRUE;
}

static void transfer(const ZovBindingLink &link, gpointer user_data) {
  zov_bind_properties_transfer(link.src, link.src_pspec, link.dst, link.dst_pspec, link.transform, user_data);
}

static void follow(const std::shared_ptr<BindingState> &state, ZovBindingLink &link,
                   const ZovBindingLink &opposite) {
  std::string signal = std::string("notify::") + link.src_pspec->name;
  link.notified = connect(link.src, signal.c_str(), [state, &link, &opposite] {
    auto no_echo = opposite.notified.block();
    transfer(link, state->user_data);
  });
}

template <typename Binding>
static void end_binding(gpointer data, GObject *gone) {
  std::unique_ptr<Binding> binding(static_cast<Binding *>(data));
  BindingState &state = *binding->state;
  if (state.direct.src != gone)
    g_object_weak_unref(state.direct.src, end_binding<Binding>, data);
  if (state.direct.dst != gone && state.direct.dst != state.direct.src)
    g_object_weak_unref(state.direct.dst, end_binding<Binding>, data);
  state.direct.notified.disconnect();
  state.reverse.notified.disconnect();
}

template <typename Binding>
static Binding *begin_binding(gpointer src, const char *src_property, gpointer dst, const char *dst_property,
                              ZovBindingTransform transform, GDestroyNotify destroy_notify,
                              gpointer user_data) {
  GParamSpec *src_pspec = find_property(src, src_property);
  GParamSpec *dst_pspec = find_property(dst, dst_property);
  if (!src_pspec || !dst_pspec)
    return nullptr;

  auto *binding = new Binding;
  BindingState &state = *binding->state;
  state.direct = {G_OBJECT(src), G_OBJECT(dst), src_pspec, dst_pspec, transform};
  state.destroy_notify = destroy_notify;
  state.user_data = user_data;
  transfer(state.direct, user_data);
  follow(binding->state, state.direct, state.reverse);

  g_object_weak_ref(G_OBJECT(src), end_binding<Binding>, binding);
  if (dst != src)
    g_object_weak_ref(G_OBJECT(dst), end_binding<Binding>, binding);
  return binding;
}

ZovBinding *zov_binding_new_full(gpointer src_object, const char *src_property, gpointer dst_object,
                                 const char *dst_property, ZovBindingTransform transform,
                                 GDestroyNotify destroy_notify, gpointer user_data) {
  g_return_val_if_fail(G_IS_OBJECT(src_object), nullptr);
  g_return_val_if_fail(G_IS_OBJECT(dst_object), nullptr);
  return begin_binding<ZovBinding>(src_object, src_property, dst_object, dst_property, transform,
                                   destroy_notify, user_data);
}

ZovBinding *zov_binding_new(gpointer src_object, const char *src_property, gpointer dst_object,
                            const char *dst_property) {
  return zov_binding_new_full(src_object, src_property, dst_object, dst_property, nullptr, nullptr, nullptr);
}

ZovBinding *zov_binding_new_negated(gpointer src_object, const char *src_property, gpointer dst_object,
                                    const char *dst_property) {
  return zov_binding_new_full(src_object, src_property, dst_object, dst_property,
                              zov_binding_transform_negate, nullptr, nullptr);
}

void zov_binding_unbind(ZovBinding *binding) {
  g_return_if_fail(binding != NULL);
  end_binding<ZovBinding>(binding, nullptr);
}

ZovMutualBinding *zov_mutual_binding_new_full(gpointer object1, const char *property1, gpointer object2,
                                              const char *property2, ZovBindingTransform transform,
                                              ZovBindingTransform reverse_transform,
                                              GDestroyNotify destroy_notify, gpointer user_data) {
  g_return_val_if_fail(G_IS_OBJECT(object1), nullptr);
  g_return_val_if_fail(G_IS_OBJECT(object2), nullptr);
  auto *binding = begin_binding<ZovMutualBinding>(object1, property1, object2, property2, transform,
                                                  destroy_notify, user_data);
  if (binding) {
    BindingState &state = *binding->state;
    state.reverse = {state.direct.dst, state.direct.src, state.direct.dst_pspec, state.direct.src_pspec,
                     reverse_transform};
    follow(binding->state, state.reverse, state.direct);
  }
  return binding;
}

ZovMutualBinding *zov_mutual_binding_new(gpointer object1, const char *property1, gpointer object2,
                                         const char *property2) {
  return zov_mutual_binding_new_full(object1, property1, object2, property2, nullptr, nullptr, nullptr,
                                     nullptr);
}

ZovMutualBinding *zov_mutual_binding_new_negated(gpointer object1, const char *property1, gpointer object2,
                                                 const char *property2) {
  return zov_mutual_binding_new_full(object1, property1, object2, property2, zov_binding_transform_negate,
                                     zov_binding_transform_negate, nullptr, nullptr);
}

void zov_mutual_binding_unbind(ZovMutualBinding *binding) {
  g_return_if_fail(binding != NULL);
  end_binding<ZovMutualBinding>(binding, nullptr);
}
