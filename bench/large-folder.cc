// What the core costs for a folder of 100,000 files, beside `ls -l` and beside laying out every name.

#include <malloc.h>

#include "app/core/lorvan-list-model.h"
#include "app/icons/lorvan-meta-renderer.h"
#include "tests/app/files-fixture.h"
#include "tests/support/display.h"

constexpr int kFiles = 100'000;
constexpr int kWrapWidth = 112;

static double milliseconds(const std::function<void()> &work) {
  gint64 start = g_get_monotonic_time();
  work();
  return (g_get_monotonic_time() - start) / 1000.0;
}

static size_t heap_in_use() {
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

class LargeFolder : public FilesFixture {
 protected:
  LargeFolder() {
    const char *formats[] = {
        "IMG_%d.jpg", "Quarterly report %d (final).pdf", "%d-notes.txt", "café %d.ogg", "%x.o", ".hidden-%d"};
    for (int i = 0; i < kFiles; ++i)
      write_file("big/" + strprintf(formats[i % std::size(formats)], i * 7919 % 1'000'003),
                 std::string(i % 7, 'x'));
  }

  void sort_by(LorvanColumn column, GtkSortType order = GTK_SORT_ASCENDING) {
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model.get()), column, order);
  }

  Ref<LorvanListModel> model = lorvan_list_model_new();
};

TEST_F(LargeFolder, Model) {
  double ls = milliseconds([] { run_program({"sh", "-c", "ls -lA \"$HOME/big\" > /dev/null"}); });
  printf("ls -l: %.0f ms\n", ls);
  auto report = [ls](const char *what, const std::function<void()> &work) {
    double time = milliseconds(work);
    printf("%-22s %6.0f ms  %.2f of ls -l\n", what, time, time / ls);
  };

  size_t heap = heap_in_use();
  Ref<LorvanFolder> big;
  sort_by(LORVAN_COLUMN_NAME);
  lorvan_list_model_set_case_sensitive(model, false);
  report("list", [&] { big = folder("big"); });
  report("fill the model", [&] { lorvan_list_model_set_folder(model, big); });
  report("show hidden", [&] { lorvan_list_model_set_show_hidden(model, true); });
  printf("%zu bytes per file\n", (heap_in_use() - heap) / kFiles);
  report("reload, unread", [&] { lorvan_folder_reload(big); });
  report("sort by size", [&] { sort_by(LORVAN_COLUMN_SIZE); });
  report("move one row", [&] {
    write_file("big/IMG_0.jpg", "grown beyond the others");
    lorvan_file_reload(file("big/IMG_0.jpg").get());
  });
  report("sort by name", [&] { sort_by(LORVAN_COLUMN_NAME, GTK_SORT_DESCENDING); });
  report("reload, all read", [&] { lorvan_folder_reload(big); });
  report("sort by type", [&] { sort_by(LORVAN_COLUMN_TYPE); });
  big = nullptr;
  report("leave", [&] { lorvan_list_model_set_folder(model, nullptr); });
}

TEST_F(LargeFolder, MeasuringNames) {
  open_display();
  auto widget = sink(gtk_label_new(nullptr));
  auto big = folder("big");
  auto files = items<LorvanFile>(lorvan_folder_get_files(big));

  auto layout = adopt(gtk_widget_create_pango_layout(widget, nullptr));
  pango_layout_set_width(layout, kWrapWidth * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  int width, height;
  double plain = milliseconds([&] {
    for (LorvanFile *file : files) {
      pango_layout_set_text(layout, lorvan_file_get_display_name(file), -1);
      pango_layout_get_pixel_size(layout, &width, &height);
    }
  });

  auto cell = sink(lorvan_meta_renderer_new(false));
  g_object_set(cell, "wrap-width", kWrapWidth, "wrap-mode", PANGO_WRAP_WORD_CHAR, nullptr);
  double renderer = milliseconds([&] {
    for (LorvanFile *file : files) {
      g_object_set(cell, "file", file, nullptr);
      gtk_cell_renderer_get_size(cell, widget, nullptr, nullptr, nullptr, &width, &height);
    }
  });
  printf("one layout per name: %.0f ms; the renderer: %.0f ms, %.2f of that\n", plain, renderer,
         renderer / plain);
}
