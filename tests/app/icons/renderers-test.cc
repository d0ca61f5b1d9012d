/*
 * Draws the icon, meta and text renderers into an off-screen pixmap and judges them by their sizes
 * and by single pixels, then edits names in a real tree view with synthetic keys. The Renderers
 * cases share one widget in a window: size_of() asks a cell for its size, draw() paints it at just
 * that size on white, and middle_of() samples the icon that green_cell() has prepared. The
 * TextRenderer cases stand outside the fixture, so they open the display themselves and collect
 * what the "edited" signal delivers.
 */
#include "app/actions/lorvan-clipboard-manager.h"
#include "app/icons/lorvan-icon-renderer.h"
#include "app/icons/lorvan-meta-renderer.h"
#include "app/icons/lorvan-text-sizes.h"
#include "tests/app/icons/icons-fixture.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-string.h"

constexpr guint32 kWhite = 0xffffffff;
constexpr guint32 kGreen = 0x00ff00ff;

class Renderers : public IconsFixture {
 protected:
  GtkRequisition size_of(GtkCellRenderer *cell) {
    GtkRequisition size;
    gtk_cell_renderer_get_size(cell, widget, nullptr, nullptr, nullptr, &size.width, &size.height);
    return size;
  }

  // The cell at its own size, on white.
  Ref<GdkPixbuf> draw(GtkCellRenderer *cell, int flags = 0) {
    // The canvas is exactly as large as the cell, so the coordinates that the tests sample are
    // cell coordinates. The white fill is needed because a new pixmap has undefined contents, and
    // because a translucent icon is judged by how much white shows through it.
    auto [width, height] = size_of(cell);
    GdkRectangle area{0, 0, width, height};
    auto canvas = adopt(gdk_pixmap_new(zov_widget_get_window(widget), width, height, -1));
    gdk_draw_rectangle(canvas, zov_widget_get_style(widget)->white_gc, TRUE, 0, 0, width, height);
    gtk_cell_renderer_render(cell, canvas, widget, &area, &area, &area, GtkCellRendererState(flags));
    return adopt(gdk_pixbuf_get_from_drawable(nullptr, canvas, nullptr, 0, 0, 0, 0, width, height));
  }

  // An icon renderer for a picture whose thumbnail is green.
  Ref<GtkCellRenderer> green_cell(const std::string &name, int view_flags = kViewIcons | kViewThumbnails) {
    auto subject = picture(name, 10, 10);
    // The green comes from the thumbnail stored here, so a green middle shows that the thumbnail
    // was drawn. It must be in the cache before the factory loads the icon below.
    store_thumbnail(subject, {120, 120}, kGreen);
    lorvan_icon_factory_load_file_icon_full(factory, subject, LORVAN_FILE_ICON_STATE_DEFAULT, 48, 48, 1,
                                            true);
    auto cell = sink(lorvan_icon_renderer_new());
    g_object_set(cell, "file", subject.get(), "size", 48, "follow-state", TRUE, "view-flags", view_flags,
                 nullptr);
    return cell;
  }

  // Size 48 makes a cell of 50 by 50 pixels, with a margin of one pixel on each side, so (25, 25)
  // is the middle.
  guint32 middle_of(GtkCellRenderer *cell, int flags = 0) { return pixel_at(draw(cell, flags), 25, 25); }

  GtkWidget *widget = gtk_drawing_area_new();
  // Members are initialized in the order of their declaration, so the widget has to stay above the
  // window that takes it in.
  TestWindow window{widget};
};

TEST_F(Renderers, LargeIconBoxesHaveTheShapeOfAPhotograph) {
  auto cell = sink(lorvan_icon_renderer_new());
  // Each cell is its icon box plus two pixels each way: 64 gives a square of 64 by 64, while 128
  // gives 160 by 120 and 512 gives 512 by 384, both 4:3.
  for (auto [size, width, height] : {std::tuple{64, 66, 66}, {128, 162, 122}, {512, 514, 386}}) {
    g_object_set(cell, "size", size, nullptr);
    EXPECT_EQ(size_of(cell).width, width);
    EXPECT_EQ(size_of(cell).height, height);
  }
}

TEST_F(Renderers, EachIconRendererHasItsOwnThumbnailSwitch) {
  // Both cells show the same file in the same widget and differ only in their view flags, so a
  // switch kept anywhere but in the renderer would make them look alike.
  auto with = green_cell("a.png"), without = green_cell("a.png", kViewIcons);
  EXPECT_NE(middle_of(without), kGreen);
  EXPECT_EQ(middle_of(with), kGreen);
}

TEST_F(Renderers, AnIconShowsItsState) {
  auto cell = green_cell("a.png"), hidden = green_cell(".b.png");
  // Pixels are packed as RGBA, so the top byte is red. Pure green has none, and whatever red
  // appears comes from a highlight or from the white canvas.
  auto red_in = [](guint32 color) { return int(color >> 24); };
  EXPECT_NE(middle_of(cell, GTK_CELL_RENDERER_SELECTED), kGreen);
  guint32 hovered = middle_of(cell, GTK_CELL_RENDERER_PRELIT);
  EXPECT_GT(red_in(hovered), 0);
  // A cell whose file is the drop target must look just as it does under the pointer, here without
  // the PRELIT flag.
  g_object_set(cell, "drop-file", file("a.png").get(), nullptr);
  EXPECT_EQ(middle_of(cell), hovered);

  // The leading dot makes this file hidden. About 64 of 255 parts of the white canvas shine
  // through, so the icon is three quarters opaque; once the file is cut, 128 means half.
  EXPECT_NEAR(red_in(middle_of(hidden)), 64, 2);
  auto clipboard = lorvan_clipboard_manager_get_for_display(gdk_display_get_default());
  lorvan_clipboard_manager_cut_files(clipboard, List<Ref<LorvanFile>>::of(file(".b.png")).get());
  EXPECT_NEAR(red_in(middle_of(hidden)), 128, 2);
  // Clearing the clipboard ends the cut, so that this state does not outlast the check.
  gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));

  auto light = green_cell("c.png", kViewIcons | kViewThumbnails | kViewLightSelection);
  auto outlined = draw(light, GTK_CELL_RENDERER_SELECTED);
  EXPECT_EQ(pixel_at(outlined, 25, 25), kGreen);
  // The icon covers columns 1 to 48, so columns 0 and 49 are the margins. With the light selection
  // they carry the mark while the thumbnail keeps its colour.
  EXPECT_EQ(pixel_at(outlined, 49, 25), pixel_at(outlined, 0, 25));
  EXPECT_NE(pixel_at(outlined, 0, 25), kGreen);
}

TEST_F(Renderers, EmblemsTakeTheCornersThatTheSizeAllows) {
  auto dot = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8));
  constexpr guint32 kRed = 0xff0000ff;
  gdk_pixbuf_fill(dot, kRed);
  // The dot is registered for both icon sizes that the cases below use.
  gtk_icon_theme_add_builtin_icon("dot", 36, dot);
  gtk_icon_theme_add_builtin_icon("dot", 48, dot);
  auto cell = green_cell("a.png");
  // The unknown name has no icon and draws nothing, which leaves three dots to place.
  lorvan_file_set_emblem_names(file("a.png").get(), {"dot", "no-such-emblem", "dot", "dot"});

  // The corners are read as top left, top right, bottom left, bottom right. So "x.xx" leaves only
  // the top right free, and "..xx" shows that size 36 has room for the bottom pair alone.
  for (auto [size, emblems, expected] :
       {std::tuple{48, true, "x.xx"}, {36, true, "..xx"}, {48, false, "...."}}) {
    g_object_set(cell, "size", size, "emblems", emblems, nullptr);
    auto image = draw(cell);
    std::string corners;
    for (auto [x, y] : {std::pair{1, 1}, {size, 1}, {1, size}, {size, size}})
      corners += pixel_at(image, x, y) == kRed ? 'x' : '.';
    EXPECT_EQ(corners, expected) << size;
  }
}

TEST_F(Renderers, TextFollowsTheWrapWidthAndTheFont) {
  auto cell = sink(lorvan_text_renderer_new());
  // A wrap width of 1000 keeps the name on one line, which makes this size the yardstick for the
  // wrapped one below.
  g_object_set(cell, "text", "a rather long name 123", "follow-state", TRUE, "wrap-width", 1000, nullptr);
  GtkRequisition line = size_of(cell);
  EXPECT_EQ(pixel_at(draw(cell), 5, 0), kWhite);
  auto selected = draw(cell, GTK_CELL_RENDERER_SELECTED);
  EXPECT_NE(pixel_at(selected, 5, 0), kWhite);
  EXPECT_EQ(pixel_at(selected, 0, 0), kWhite) << "the corners are cut";

  // Only the widget's font changes and no property of the cell is set, so a size remembered for
  // the old font would show up as an unchanged width.
  gtk_widget_modify_font(widget, own(pango_font_description_from_string("Sans 20")).get());
  EXPECT_GT(size_of(cell).width, line.width);
  g_object_set(cell, "wrap-width", 80, nullptr);
  EXPECT_LT(size_of(cell).width, line.width);
  EXPECT_GT(size_of(cell).height, 4 * line.height);
}

TEST_F(Renderers, RememberedSizesAreThoseOfALayout) {
  for (const char *font : {"Sans 10", "Serif Italic 13"}) {
    auto layout = adopt(gtk_widget_create_pango_layout(widget, nullptr));
    pango_layout_set_font_description(layout, own(pango_font_description_from_string(font)).get());
    // Pango counts in its own units, PANGO_SCALE to a pixel, so the lines are 112 pixels wide.
    pango_layout_set_width(layout, 112 * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    TextSizes sizes(layout);
    for (const char *format : {"%d", "IMG_%04d.jpg", "W%dA-%d/ holiday, été %d",
                               "office%d"
                               "0000000000000.txt",
                               "日本%d語"}) {
      // All three arguments are passed to each format and the surplus is ignored. With number 7
      // the third format gives "W7A-21/ holiday, été 7".
      for (int number = 0; number < 1200; number += 7) {
        std::string text = strprintf(format, number, number * 3, number % 10);
        int width, height;
        // The expected size is read from the layout before measure() runs, so nothing that
        // measure() does can alter the expectation.
        pango_layout_set_text(layout, text.c_str(), -1);
        pango_layout_get_pixel_size(layout, &width, &height);
        GtkRequisition size = sizes.measure(text);
        ASSERT_EQ(std::pair(size.width, size.height), std::pair(width, height)) << text;
      }
    }
  }
}

TEST_F(Renderers, TheMetaLineIsReadInTheBackgroundOnce) {
  auto photo = picture("a.png", 30, 20);
  auto cell = sink(lorvan_meta_renderer_new(true));
  SignalCount changes(photo, "changed");
  g_object_set(cell, "file", photo.get(), nullptr);
  // Setting the file does not wait for the picture to be read: the text is empty until "changed"
  // tells that the size is known.
  EXPECT_EQ(get_property<std::string>(cell, "text"), "");
  draw(cell);
  ASSERT_EVENTUALLY(changes.count == 1);
  g_object_set(cell, "file", photo.get(), nullptr);
  EXPECT_THAT(get_property<std::string>(cell, "text"), testing::StartsWith("30x20 "));
}

TEST(TextRenderer, EditsInPlace) {
  open_display();
  auto store = adopt(gtk_list_store_new(1, G_TYPE_STRING));
  gtk_list_store_insert_with_values(store, nullptr, 0, 0, "réport.final.txt", -1);
  GtkTreeView *view = GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store.get())));
  GtkCellRenderer *cell = lorvan_text_renderer_new();
  zov_cell_renderer_set_mode(cell, GTK_CELL_RENDERER_MODE_EDITABLE);
  gtk_tree_view_insert_column_with_attributes(view, 0, "Name", cell, "text", 0, nullptr);
  TestWindow window(GTK_WIDGET(view));

  Strings edits;
  connect_for_life(cell, "edited", [&](const char *path, const char *text) {
    edits.push_back(strprintf("%s %s", path, text));
  });
  // settle() lets the view process the move before any key is sent; otherwise the key could arrive
  // before the entry exists.
  auto move_cursor = [view](bool edit) {
    gtk_tree_view_set_cursor(view, own(gtk_tree_path_new_first()).get(), gtk_tree_view_get_column(view, 0),
                             edit);
    settle();
  };
  // Typing replaces only the stem, up to the last dot, so "x" turns the name into "x.txt". Return
  // reports it and Escape drops it. The handler never writes to the store, so each edit starts
  // from the original name.
  for (const char *ending : {"Return", "Escape"}) {
    move_cursor(true);
    xdotool({"key", "x", ending});
  }
  move_cursor(true);
  xdotool({"key", "y"});
  // Moving the cursor without editing abandons the "y", whereas taking the focus away further down
  // commits the "z".
  move_cursor(false);
  move_cursor(true);
  xdotool({"key", "z"});
  gtk_window_set_focus(window.get(), nullptr);
  EXPECT_THAT(edits, testing::ElementsAre("0 x.txt", "0 z.txt"));
}

TEST(TextRenderer, AVastTextIsLaidOutCutAndEditedWhole) {
  open_display();
  const std::string vast(100000, 'W');    // more than an entry holds
  const std::string lengthy(20000, 'L');  // less
  auto store = adopt(gtk_list_store_new(1, G_TYPE_STRING));
  for (const std::string &text : {vast, lengthy})
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, text.c_str(), -1);
  GtkTreeView *view = GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store.get())));
  GtkCellRenderer *cell = lorvan_text_renderer_new();
  zov_cell_renderer_set_mode(cell, GTK_CELL_RENDERER_MODE_EDITABLE);
  gtk_tree_view_insert_column_with_attributes(view, 0, "Name", cell, "text", 0, nullptr);
  TestWindow window(GTK_WIDGET(view));

  auto width_of = [&](const std::string &text) {
    lorvan_text_renderer_set_text(LORVAN_TEXT_RENDERER(cell), text.c_str());
    int width;
    gtk_cell_renderer_get_size(cell, GTK_WIDGET(view), nullptr, nullptr, nullptr, &width, nullptr);
    return width;
  };
  // The width must equal that of the capped text, so laying out a name does not grow with its full
  // length. Setting the text on the cell leaves the store alone, and the edits below still start
  // from the rows.
  EXPECT_EQ(width_of(vast), width_of(zov_str_cap_shown(vast)));

  Strings edits;
  connect_for_life(cell, "edited", [&](const char *, const char *text) { edits.push_back(text); });
  // Row 0 is confirmed untouched and must come back with all its 100000 characters, although the
  // entry cannot hold them. In row 1, End drops the selection first, so that the "X" is appended
  // instead of replacing the text.
  for (auto [row, keys] : {std::pair{"0", "Return"}, {"1", "End X Return"}}) {
    gtk_tree_view_set_cursor(view, own(gtk_tree_path_new_from_string(row)).get(),
                             gtk_tree_view_get_column(view, 0), true);
    settle();
    Strings strokes = {"key"};
    for (const std::string &key : split(keys, " "))
      strokes.push_back(key);
    xdotool(strokes);
  }
  ASSERT_EQ(edits.size(), 2u);
  // The comparison is made inside EXPECT_TRUE so that a failure prints the length and not the
  // whole text.
  EXPECT_TRUE(edits[0] == vast) << "Left unchanged, a text of " << edits[0].size() << " characters";
  EXPECT_TRUE(edits[1] == lengthy + "X") << "Edited, a text of " << edits[1].size() << " characters";
}
