/*
 * Compares the pixels a throbber draws at rest with those of its animation. One full round of
 * frames is collected while it runs, and the resting image must be absent from it and return after
 * the stop.
 */
#include <set>

#include "app/dialogs/lorvan-throbber.h"
#include "tests/support/display.h"
#include "tests/support/test.h"

static std::string picture_of(GtkWidget *widget) {
  GdkWindow *window = gtk_widget_get_window(widget);
  settle();
  auto image = adopt(gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, 0, 0, 0, 0, 16, 16));
  return {reinterpret_cast<char *>(gdk_pixbuf_get_pixels(image)), gdk_pixbuf_get_byte_length(image)};
}

TEST(Throbber, ShowsItsRestingImageOnlyAtRest) {
  open_display();
  GtkWidget *throbber = lorvan_throbber_new();
  TestWindow window(throbber, 16, 16);
  std::string resting = picture_of(throbber);

  // Until the frames have come round again.
  lorvan_throbber_set_animated(LORVAN_THROBBER(throbber), true);
  Strings frames = {picture_of(throbber)};
  ASSERT_TRUE(wait_until([&] {
    if (std::string frame = picture_of(throbber); frame != frames.back())
      frames.push_back(frame);
    // Neighbouring frames differ, so a repeat means the round is complete: A, B, C, A has three
    // distinct pictures among four.
    return std::set(frames.begin(), frames.end()).size() < frames.size();
  }));
  EXPECT_THAT(frames, testing::Not(testing::Contains(resting)));

  lorvan_throbber_set_animated(LORVAN_THROBBER(throbber), false);
  ASSERT_EVENTUALLY(picture_of(throbber) == resting);
}
