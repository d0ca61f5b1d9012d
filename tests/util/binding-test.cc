/*
 * Ties properties of two actions together and checks what crosses over: a negated one-way binding,
 * a mutual one, and the callback that tells of a binding's end. Each test makes its own actions,
 * so nothing carries over between them.
 */
#include "tests/support/test.h"
#include "util/zov-binding.h"

static Ref<GtkAction> make_action() {
  return adopt(gtk_action_new("name", nullptr, nullptr, nullptr));
}

static void count_call(gpointer calls) {
  ++*static_cast<int *>(calls);
}

TEST(Binding, TransfersAtOnceAndOnEveryChange) {
  auto source = make_action(), target = make_action();
  // A new action is visible, so the negated value has to turn the target insensitive here, before
  // any change is signalled.
  ZovBinding *binding = zov_binding_new_negated(source, "visible", target, "sensitive");
  EXPECT_FALSE(gtk_action_get_sensitive(target));
  gtk_action_set_visible(source, FALSE);
  EXPECT_TRUE(gtk_action_get_sensitive(target));
  zov_binding_unbind(binding);
  gtk_action_set_visible(source, TRUE);
  EXPECT_TRUE(gtk_action_get_sensitive(target));
}

TEST(Binding, AMutualOneDoesNotEcho) {
  auto first = make_action(), second = make_action();
  zov_mutual_binding_new(first, "tooltip", second, "label");
  int notifications = 0;
  connect_for_life(first, "notify::tooltip", [&] { ++notifications; });
  connect_for_life(second, "notify::label", [&] { ++notifications; });

  g_object_set(first, "tooltip", "there", nullptr);
  EXPECT_STREQ(gtk_action_get_label(second), "there");
  g_object_set(second, "label", "back", nullptr);
  EXPECT_STREQ(gtk_action_get_tooltip(first), "back");
  // Two settings times two objects make four; a value echoed to its sender would raise the count.
  EXPECT_EQ(notifications, 4);
}

TEST(Binding, EndsOnceWithEitherObject) {
  for (bool mutual : {false, true}) {
    for (int dying : {0, 1}) {
      Ref<GtkAction> ends[] = {make_action(), make_action()};
      int calls = 0;
      if (mutual)
        zov_mutual_binding_new_full(ends[0], "label", ends[1], "label", nullptr, nullptr, count_call, &calls);
      else
        zov_binding_new_full(ends[0], "label", ends[1], "label", nullptr, count_call, &calls);
      ends[dying].reset();
      EXPECT_EQ(calls, 1);
      // A handler left on the survivor would now write to the end that is gone.
      gtk_action_set_label(ends[1 - dying], "nobody listens");
      ends[1 - dying].reset();
      EXPECT_EQ(calls, 1);
    }
  }
}
