// What the bulk-rename preview costs for 1,000 and for 10,000 files, in the real dialog.

#include "app/renamer/lorvan-renamer-dialog-private.h"
#include "tests/app/renamer/renamer-fixture.h"

constexpr int kRounds = 5;

struct PreviewCost {
  // Starts at the largest double because the rounds keep the lowest total; the pause starts at
  // zero and keeps the highest.
  double total = G_MAXDOUBLE;
  double longest_pause = 0;  // between two chances for a key to be handled
};

static double milliseconds(const std::function<void()> &work) {
  gint64 start = g_get_monotonic_time();
  work();
  return double(g_get_monotonic_time() - start) / G_TIME_SPAN_MILLISECOND;
}

class RenamerBench : public ApplicationFixture {
 protected:
  static PreviewCost measure(int count) {
    GtkWidget *dialog = gtk_widget_new(lorvan_renamer_dialog_get_type(), nullptr);
    LorvanRenamerModel *model = priv(LORVAN_RENAMER_DIALOG(dialog)).model;
    auto renamer = new_renamer("Number");
    lorvan_renamer_model_set_renamer(model, renamer);
    for (int n = 0; n < count; ++n)
      lorvan_renamer_model_insert(model, file(write_file(strprintf("%d/photo-%d.txt", count, n))).get(), -1);
    show_and_focus(dialog);
    preview(model);

    PreviewCost cost;
    // Times one uninterrupted stretch of work. The maximum runs over all the rounds, so a long
    // stretch shows even if its round is not the fastest.
    auto timed = [&](const std::function<void()> &work) {
      cost.longest_pause = std::max(cost.longest_pause, milliseconds(work));
    };
    for (int round = 0; round < kRounds; ++round) {
      cost.total =
          std::min(cost.total, milliseconds([&] {
                     // The number runs from 0 to 4, so no round repeats the text of the one
                     // before.
                     timed([&] { g_object_set(renamer, "text", strprintf(" %d ", round).c_str(), nullptr); });
                     // With FALSE an iteration returns at once if nothing is ready, so the loop
                     // spins and time spent blocked does not pass for a pause.
                     while (!lorvan_renamer_model_get_can_rename(model))
                       timed([] { g_main_context_iteration(nullptr, FALSE); });
                   }));
    }
    gtk_widget_destroy(dialog);
    return cost;
  }
};

TEST_F(RenamerBench, Preview) {
  PreviewCost small = measure(1000);
  PreviewCost large = measure(10000);
  printf(" 1,000 files: %.1f ms, longest pause %.1f ms\n", small.total, small.longest_pause);
  printf("10,000 files: %.1f ms, longest pause %.1f ms\n", large.total, large.longest_pause);
  // With ten times the files, 4 ms against 40 ms gives 10, growth in step with the count; a
  // quadratic cost would come near 100.
  printf("ratio %.1f (goal: about 10)\n", large.total / small.total);
}
