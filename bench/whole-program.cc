// The real executable on folders of up to 100,000 files, each figure beside a yardstick from the same run.
// scripts/bench runs it. All times are by the wall clock, with the folders in the kernel's cache.

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "bench/support/subject.h"
#include "tests/e2e/program.h"
#include "tests/support/images.h"
#include "util/zov-md5.h"

constexpr int kSmall = 100, kMedium = 10'000, kLarge = 100'000;
constexpr int kStarts = 15, kRounds = 5;  // of which the median counts
constexpr int kWrapWidth = 112;           // the icon view's
constexpr int kViewSize = 360;            // of a square that lies between the window's bars
constexpr int kTrips = 200;
constexpr double kWatchedRest = 6000;  // in milliseconds; longer than between two looks at the trash

constexpr struct View {
  const char *name;
  const char *type;
} kIcons = {"icon", "LorvanIconView"}, kCompact = {"compact", "LorvanCompactView"},
  kDetails = {"detailed", "LorvanDetailsView"}, kThumbnails = {"thumbnail", "LorvanThumbnailsView"};

// For the menu items that have no key of their own.
constexpr char kAccelerators[] = R"(
  (gtk_accel_path "<Actions>/LorvanStandardView/invert-selection" "<Control>F1")
  (gtk_accel_path "<Actions>/LorvanStandardView/sort-by-name" "<Control>F2")
  (gtk_accel_path "<Actions>/LorvanStandardView/sort-by-size" "<Control>F3")
  (gtk_accel_path "<Actions>/LorvanWindow/show-thumbnail" "<Control>F4")
  (gtk_accel_path "<Actions>/LorvanWindow/zoom-in" "<Control>F5")
  (gtk_accel_path "<Actions>/LorvanWindow/open-trash" "<Control>F6")
)";

// The folders

// Half are numbered, as by a camera or a program, and half are made of words and all unlike. Of a hundred,
// five are hidden and five have no suffix.
static std::string mixed_name(int index, std::mt19937 &random) {
  constexpr const char *kNumbered[] = {"IMG_%d.jpg", "Scan %06d.pdf", "%d-notes.txt", "track%d.ogg", "%x.o"};
  constexpr const char *kSyllables[] = {"an",  "ber", "ca",  "dor", "el",  "fi",  "gu", "hol",
                                        "is",  "jo",  "ké",  "lum", "ma",  "nor", "o",  "pre",
                                        "qui", "ra",  "stü", "ti",  "ver", "wy"};
  constexpr const char *kSuffixes[] = {".txt", ".pdf", ".png",  ".c", ".tar.gz",
                                       ".odt", ".mp3", ".html", ".h", ""};
  if (index % 2 == 0)
    return strprintf(kNumbered[index / 2 % std::size(kNumbered)], index * 7919 % 1'000'003);

  std::string name = index % 20 == 1 ? "." : "";
  for (int words = 2 + random() % 3; words > 0; --words) {
    for (int syllables = 1 + random() % 3; syllables > 0; --syllables)
      name += kSyllables[random() % std::size(kSyllables)];
    if (words > 1)
      name += " -_"[random() % 3];
  }
  if (random() % 3 == 0)
    name[0] = g_ascii_toupper(name[0]);
  return name + kSuffixes[random() % std::size(kSuffixes)];
}

// One entry in a hundred is a folder.
static std::string fill_folder(const std::string &folder, int count) {
  std::mt19937 random(count);
  for (int index = 0; index < count; ++index) {
    std::string name;
    do
      name = join_path(folder, mixed_name(index, random));
    while (exists(name));
    if (index % 101 == 100)
      make_folder(name);
    else
      write_file(name, std::string(index % 16 == 0 ? random() % 4000 : 0, 'x'));
  }
  return home_path(folder);
}

static std::string folder_of(int count) {
  std::string folder = "files-" + std::to_string(count);
  if (!exists(folder)) {
    fill_folder(folder, count);
    sync();  // or the disk would be written while the clock runs
  }
  return home_path(folder);
}

// The yardsticks

static double median(std::vector<double> figures) {
  std::ranges::sort(figures);
  return figures[figures.size() / 2];
}

static double time_of(const std::function<void()> &work) {
  double start = now();
  work();
  return now() - start;
}

static double time_of_ls(const std::string &folder) {
  return time_of([&] { run_program({"sh", "-c", "ls -l \"$0\" >/dev/null", folder}); });
}

static double time_of_measuring(const Strings &names) {
  auto label = sink(gtk_label_new(nullptr));
  auto layout = adopt(gtk_widget_create_pango_layout(label, nullptr));
  pango_layout_set_width(layout, kWrapWidth * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  return time_of([&] {
    for (const std::string &name : names) {
      int width, height;
      pango_layout_set_text(layout, name.c_str(), -1);
      pango_layout_get_pixel_size(layout, &width, &height);
    }
  });
}

// The table

static void print_ratio(const std::string &work, double time, const char *yardstick, double its_time,
                        double limit) {
  printf("%-52s %7.0f ms   %5.2f x %-18s (%4.0f ms)  at most %-4g %s\n", work.c_str(), time, time / its_time,
         yardstick, its_time, limit, time <= limit * its_time ? "holds" : "MISSED");
}

static void print_limit(const std::string &work, double figure, const char *unit, double limit) {
  printf("%-52s %7.1f %-42s at most %-4g %s\n", work.c_str(), figure, unit, limit,
         figure <= limit ? "holds" : "MISSED");
}

static void print_figure(const std::string &work, double figure, const char *unit) {
  printf("%-52s %7.0f %s\n", work.c_str(), figure, unit);
}

static Strings command_to_show(const std::string &folder, const View &view = kIcons) {
  write_preferences({{"LastView", view.type}});
  write_file(".config/Lorvan/accels.scm", kAccelerators);
  return {build_path("bin/Varnholt"), folder};
}

// How many files the view has, by its own account.
static size_t count_shown(Subject &program) {
  program.time_keys("<control>a <control>c");
  auto clipboard = run_program({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
  return clipboard.status == 0 ? split(clipboard.output, "\n").size() : 0;
}

static size_t count_visible(const std::string &folder) {
  return std::ranges::count_if(list_folder(folder), [](const std::string &name) { return name[0] != '.'; });
}

class WholeProgram : public testing::Test {
 protected:
  WholeProgram() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    open_display();
  }
};

// From starting the process until the files are painted and a ping is answered.
TEST_F(WholeProgram, Starting) {
  std::vector<double> bare, times, memory;
  for (int round = 0; round < kStarts; ++round) {
    {
      Subject yardstick({build_path("bench/bare-window")});
      bare.push_back(yardstick.painted() - yardstick.started());
    }
    Subject program(command_to_show(folder_of(kSmall)));
    times.push_back(program.painted() - program.started());
    program.wait_for_rest();
    memory.push_back(program.peak_memory());
  }
  print_ratio("start, 100 files", median(times), "a bare window", median(bare), 2);
  print_limit("  resident, at its peak", median(memory), "MiB", 32);
}

// The same, so each time includes the start. Adding up the sizes, and in the detailed view fitting the
// columns, go on in the background after that.
TEST_F(WholeProgram, Opening) {
  struct Figures {
    std::vector<double> painted, at_rest, memory;
  };
  auto open = [](Figures &figures, int count, const View &view) {
    Subject program(command_to_show(folder_of(count), view));
    figures.painted.push_back(program.painted() - program.started());
    figures.at_rest.push_back(program.wait_for_rest() - program.started());
    figures.memory.push_back(program.peak_memory());
  };

  Strings names = list_folder(folder_of(kLarge));
  std::vector<double> measuring;
  Figures medium;
  std::map<std::string, Figures> large;
  for (int round = 0; round < kRounds; ++round) {
    measuring.push_back(time_of_measuring(names));
    open(medium, kMedium, kIcons);
    for (const View &view : {kIcons, kCompact, kDetails})
      open(large[view.name], kLarge, view);
  }

  double icons = median(large[kIcons.name].painted);
  for (const View &view : {kIcons, kCompact, kDetails}) {
    const Figures &figures = large[view.name];
    std::string work = strprintf("open 100,000 files, %s view", view.name);
    if (g_str_equal(view.type, kIcons.type))
      print_ratio(work, icons, "measuring names", median(measuring), 1.3);
    else
      print_ratio(work, median(figures.painted), "the icon view", icons, 1);
    print_figure("  until the background work is done too", median(figures.at_rest), "ms");
    print_limit("  resident, at its peak", median(figures.memory), "MiB", 100);
  }
  print_ratio("100,000 files against 10,000", icons, "10,000 files", median(medium.painted), 11);
}

namespace {

struct Command {
  const char *name;
  const char *keys;
  bool must_show = true;  // the picture changes, or the keys have done nothing
};

}  // namespace

// From the keystroke until the program is idle again, which includes the pauses in which it gathers changes.
static void time_commands(const View &view, const std::vector<Command> &commands) {
  std::vector<std::vector<double>> times(commands.size());
  std::vector<double> ls, memory;
  for (int round = 0; round < kRounds; ++round) {
    ls.push_back(time_of_ls(folder_of(kLarge)));
    Subject program(command_to_show(folder_of(kLarge), view));
    program.wait_for_rest();
    program.time_keys("End");  // the folders at the start look the same in any order
    for (size_t index = 0; index < commands.size(); ++index) {
      auto [name, keys, must_show] = commands[index];
      auto before = program.picture(kViewSize);
      times[index].push_back(program.time_keys(keys));
      EXPECT_TRUE(!must_show || program.picture(kViewSize) != before) << name;
    }
    memory.push_back(program.peak_memory());
  }
  for (size_t index = 0; index < commands.size(); ++index)
    print_ratio(strprintf("100,000 files, %s view: %s", view.name, commands[index].name),
                median(times[index]), "ls -l", median(ls), 2);
  print_limit("  resident, at its peak through all these", median(memory), "MiB", 100);
}

TEST_F(WholeProgram, Commands) {
  std::vector<Command> commands = {
      {"select all", "<control>a"},       {"copy", "<control>c", false},
      {"invert, to none", "<control>F1"}, {"invert, to all", "<control>F1"},
      {"reload", "<control>r", false},    {"show hidden", "<control>h", false},
  };

  // The detailed view is sorted by its headers, which have no keys.
  time_commands(kDetails, commands);
  commands.insert(commands.end(), {{"sort by size", "<control>F3"}, {"sort by name", "<control>F2"}});
  time_commands(kIcons, commands);
}

// From the last change until the program is idle; then it must have every file.
TEST_F(WholeProgram, ChangesByOthers) {
  for (const View &view : {kIcons, kDetails}) {
    std::string folder = fill_folder(strprintf("changing-%s", view.name), kSmall);
    Subject program(command_to_show(folder, view));
    for (auto [what, command] : {std::pair{"made", "touch"}, {"removed", "rm"}}) {
      program.wait_for_rest();
      run_program({"sh", "-c", strprintf("cd \"$0\" && seq -f 'new-%%g.txt' %d | xargs %s", kMedium, command),
                   folder});
      double last_change = now();
      print_limit(strprintf("10,000 files %s by another, %s view", what, view.name),
                  program.wait_for_rest() - last_change, "ms", 1000);
      EXPECT_EQ(count_shown(program), count_visible(folder));
      program.time_keys("<control>F1");
    }
  }
}

TEST_F(WholeProgram, AtRest) {
  std::string folder = fill_folder("pictures", kSmall);
  std::string picture = encode_image(test_picture(640, 480).get(), "jpeg");
  for (int index = 0; index < kSmall; ++index)
    write_file(strprintf("pictures/%d.jpg", index), picture);

  for (const View &view : {kIcons, kCompact, kDetails, kThumbnails}) {
    std::filesystem::remove_all(home_path(".thumbnails"));
    Subject program(command_to_show(folder, view));
    if (!g_str_equal(view.type, kThumbnails.type))
      program.press("<control>F4");
    EXPECT_TRUE(wait_until([] { return exists(".thumbnails"); }));

    // It is not at rest for as long as thumbnails are still being made.
    double used;
    Strings thumbnails;
    do {
      program.wait_for_rest();
      thumbnails = list_folder(".thumbnails/normal");
      double before = program.processor_time();
      g_usleep(kWatchedRest * 1000);
      used = program.processor_time() - before;
    } while (thumbnails != list_folder(".thumbnails/normal"));
    print_limit(strprintf("at rest with thumbnails, %s view", view.name), 100 * used / kWatchedRest,
                "% of a core", 1);
  }
}

// The caches and the allocator's pools fill during a first series of trips; the second one counts.
TEST_F(WholeProgram, GoingToAndFro) {
  constexpr double kAllocatorsPlay = 64;  // in KiB: a third of one for each trip
  fill_folder("outer", kSmall);
  Subject program(command_to_show(fill_folder("outer/inner", 10 * kSmall)));
  auto travel = [&program] {
    for (int trip = 0; trip < kTrips; ++trip) {
      for (auto [keys, folder] : {std::pair{"<alt>Up", "outer"}, {"<alt>Left", "inner"}}) {
        program.press(keys);
        ASSERT_EVENTUALLY(program.title() == folder_title(folder));
      }
    }
    program.wait_for_rest();
  };
  travel();
  double before = program.private_memory();
  travel();
  print_limit("growth in 200 trips between two folders", 1024 * (program.private_memory() - before), "KiB",
              kAllocatorsPlay);
}

// What follows has no limit. It is here to show up a cost that grows faster than the folder.

static void report(Subject &program, const std::string &work, const std::string &keys) {
  double time = program.time_keys(keys);
  print_figure(work, time,
               strprintf("ms, deaf for %.0f ms at the longest", program.longest_silence()).c_str());
}

TEST_F(WholeProgram, MovingAbout) {
  for (const View &view : {kIcons, kDetails}) {
    Subject program(command_to_show(folder_of(kLarge), view));
    program.wait_for_rest();
    std::string where = strprintf("100,000 files, %s view: ", view.name);
    report(program, where + "to the end", "End");
    report(program, where + "20 pages up", join(Strings(20, "Page_Up"), " "));
    report(program, where + "zoom in", "<control>F5");
    report(program, where + "open the tree", "<control>t");
    report(program, where + "complete a path", "<control>l End slash t r");
  }
}

TEST_F(WholeProgram, WorkingOnAll) {
  for (const View &view : {kIcons, kDetails}) {
    std::string outer = strprintf("work-%s", view.name);
    Subject program(command_to_show(fill_folder(outer + "/inner", kLarge), view));
    program.wait_for_rest();
    std::string where = strprintf("100,000 files, %s view: ", view.name);
    report(program, where + "select all", "<control>a");
    report(program, where + "context menu", "Menu");
    program.time_keys("Escape");
    report(program, where + "cut", "<control>x");
    report(program, where + "leave", "<alt>Up");
    report(program, where + "paste", "<control>v");
    EXPECT_EQ(count_visible(outer + "/inner"), 0u);
    report(program, where + "trash", "Delete");
    EXPECT_EQ(count_visible(outer), 1u);
    report(program, where + "open the trash", "<control>F6");
    program.time_keys("<control>a Delete");
    report(program, where + "delete for good", "<alt>d");
    EXPECT_EQ(count_visible(".local/share/Trash/files"), 0u);
    print_figure("  resident, at its peak through all these", program.peak_memory(), "MiB");
  }
}

// Selecting a hostile image has its size read for the status bar from its header alone: no slower than
// selecting a text, however long drawing or inflating the image would take. A drawing that computes for
// ever is marked as failed within the thumbnailer's bounds, while the window answers.
TEST_F(WholeProgram, HostileImages) {
  std::string words;
  for (int i = 0; i < 480'000; ++i)
    words += "a ";
  const std::pair<const char *, std::string> kImages[] = {
      {"markers.svg", markers_svg(100'000, 120)},
      {"words.svg", "<svg xmlns='http://www.w3.org/2000/svg'><text y='20'>" + words + "</text></svg>"},
      {"vast.svgz", svgz_inflating_to("<svg xmlns='http://www.w3.org/2000/svg' width='48' height='40'>",
                                      guint64(16) << 30)}};
  auto selecting = [](const std::string &name, const std::string &contents) {
    std::string folder = "select-" + name;
    write_file(folder + "/" + name, contents);
    Subject program(command_to_show(home_path(folder), kDetails));
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
      times.push_back(program.time_keys("<control>a"));
      program.time_keys("Escape");
    }
    return std::pair{median(times), program.peak_memory()};
  };
  double text = selecting("notes.txt", "text\n").first;
  for (const auto &[name, contents] : kImages) {
    auto [time, memory] = selecting(name, contents);
    print_ratio(strprintf("select %s, its size from its header", name), time, "selecting a text", text, 2);
    print_limit("  resident, at its peak", memory, "MiB", 100);
  }

  std::string turbulence = write_file(
      "turbulence/turbulence.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><filter id='f'><feTurbulence "
      "baseFrequency='0.05' numOctaves='1000000000'/></filter><rect width='48' height='48' "
      "filter='url(#f)'/></svg>");
  std::string marker = strprintf(
      ".thumbnails/fail/lorvan-vfs/%s.png",
      zov_str_get_md5_str(take_string(g_filename_to_uri(turbulence.c_str(), nullptr, nullptr)).c_str())
          .c_str());
  write_preferences(
      {{"LastView", kThumbnails.type}, {"LastThumbnailsViewZoomLevel", "LORVAN_ZOOM_LEVEL_NORMAL"}});
  Subject program({build_path("bin/Varnholt"), home_path("turbulence")});
  EXPECT_TRUE(wait_until([&] { return exists(marker); }));
  print_limit("a drawing that computes for ever, marked failed after", (now() - program.started()) / 1000,
              "s", 15);
  print_limit("  the longest that the window went without answering", program.longest_silence(), "ms", 100);
}

// Every image's thumbnail, a JPEG photograph's too, is made by a process of its own: what starting one costs
// each photograph, beside PNG images of the same size. The view makes those that it shows: the time runs
// until the last of them is there, and then no more come for two seconds.
TEST_F(WholeProgram, ThumbnailsOfPhotographs) {
  constexpr int kPictures = 200;
  constexpr double kQuiet = 2000;
  TestTiff tiff;
  std::string preview = encode_image(test_picture(160, 120).get(), "jpeg");
  std::string tags = tiff.directory(TestTiff::kFirstDirectory,
                                    {tiff.short_tag(0x112, 1), tiff.short_tag(0x103, 6),
                                     tiff.long_tag(0x201, 62), tiff.long_tag(0x202, preview.size())});
  std::string photograph = encode_image(test_picture(640, 480).get(), "jpeg");
  auto all_made = [&](const char *name, const char *suffix, const std::string &contents) {
    std::string folder = std::string("thumbnails-") + name;
    for (int index = 0; index < kPictures; ++index)
      write_file(strprintf("%s/%d.%s", folder.c_str(), index, suffix), contents);
    sync();
    std::filesystem::remove_all(home_path(".thumbnails"));
    write_preferences(
        {{"LastView", kThumbnails.type}, {"LastThumbnailsViewZoomLevel", "LORVAN_ZOOM_LEVEL_NORMAL"}});
    Subject program({build_path("bin/Varnholt"), home_path(folder)});
    auto made = [] {
      return std::ranges::count_if(
          exists(".thumbnails/normal") ? list_folder(".thumbnails/normal") : Strings(),
          [](const std::string &file) { return file.ends_with("g"); });
    };
    long count = 0;
    double last = now();
    EXPECT_TRUE(wait_until([&] {
      if (long now_made = made(); now_made != count) {
        count = now_made;
        last = now();
      }
      return count > 0 && now() - last > kQuiet;
    }));
    return std::pair{(last - program.started()) / count, count};
  };
  auto [png, pngs] = all_made("png", "png", encode_image(test_picture(640, 480).get(), "png"));
  auto [previews, with_previews] =
      all_made("previews", "jpg", with_exif(photograph, tiff.header() + tags + preview));
  auto [plain, photographs] = all_made("photographs", "jpg", photograph);
  print_ratio(strprintf("%ld JPEG photographs with previews, thumbnailed", with_previews),
              previews * with_previews, "as many PNG images", png * with_previews, 2);
  print_ratio(strprintf("%ld JPEG photographs, no previews, thumbnailed", photographs), plain * photographs,
              "as many PNG images", png * photographs, 2);
  print_limit("  each photograph with a preview", previews, "ms", 50);
  print_limit("  each photograph without", plain, "ms", 50);
  print_limit("  each PNG image", png, "ms", 50);
}
