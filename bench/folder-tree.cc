// The folder tree and the path entry on a folder of very many folders, against a tenth as many.
#include <sys/stat.h>

#include "app/location/lorvan-path-entry.h"
#include "app/panes/lorvan-tree-pane.h"
#include "tests/app/panes/pane-fixture.h"

class ManyFolders : public PaneFixture {
 protected:
  using Costs = std::vector<std::pair<const char *, double>>;

  static double milliseconds_for(const std::function<void()> &work) {
    clock_t start = clock();
    work();
    return 1000.0 * (clock() - start) / CLOCKS_PER_SEC;
  }

  static void run_until(const std::function<bool()> &done) {
    while (!done())
      g_main_context_iteration(nullptr, TRUE);
  }

  static void compare(const std::function<Costs(const std::string &)> &measure) {
    std::vector<Costs> costs;
    for (int count : {10'000, 100'000}) {
      std::string folder = make_folder(std::to_string(count));
      for (int number = 0; number < count; ++number)
        mkdir(strprintf("%s/folder %d", folder.c_str(), number).c_str(), 0755);
      costs.push_back(measure(std::to_string(count)));
    }
    for (size_t step = 0; step < costs[0].size(); ++step)
      printf("%-32s %7.0f ms %7.0f ms  x%.1f\n", costs[0][step].first, costs[0][step].second,
             costs[1][step].second, costs[1][step].second / costs[0][step].second);
  }
};

TEST_F(ManyFolders, Tree) {
  compare([&](const std::string &folder) {
    show_pane(lorvan_tree_pane_get_type());
    auto reach = [&](const std::string &name) {
      g_object_set(widget, "current-directory", file(name).get(), nullptr);
      run_until([&] { return selected() == name; });
    };
    Costs costs;
    costs.emplace_back("load and select", milliseconds_for([&] { reach(folder + "/folder 9000"); }));
    costs.emplace_back("measure the rows, when idle", milliseconds_for(settle));
    snapshot("many-folders");
    costs.emplace_back("select another", milliseconds_for([&] { go_to(folder + "/folder 5"); }));
    costs.emplace_back("one more appears", milliseconds_for([&] {
                         make_folder(folder + "/new");
                         reach(folder + "/new");
                         settle();
                       }));
    costs.emplace_back("show hidden",
                       milliseconds_for([&] { g_object_set(widget, "show-hidden", TRUE, nullptr); }));
    costs.emplace_back("close", milliseconds_for([&] { window.reset(); }));
    return costs;
  });
}

TEST_F(ManyFolders, PathEntry) {
  compare([&](const std::string &folder) {
    GtkWidget *entry = lorvan_path_entry_new();
    TestWindow frame(entry, 400, 30);
    GtkEntryCompletion *completion = gtk_entry_get_completion(GTK_ENTRY(entry));
    auto type = [&](const char *text) {
      g_signal_emit_by_name(entry, "insert-at-cursor", text);
      settle();
      gtk_entry_completion_complete(completion);
    };
    Costs costs;
    costs.emplace_back("show the folder", milliseconds_for([&] {
                         g_object_set(entry, "current-file", file(folder).get(), nullptr);
                       }));
    costs.emplace_back("first key", milliseconds_for([&] { type("f"); }));
    costs.emplace_back("next key", milliseconds_for([&] { type("o"); }));
    return costs;
  });
}
