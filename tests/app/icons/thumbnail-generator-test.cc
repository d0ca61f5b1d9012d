/*
 * Drives the thumbnail generator with a shell script as thumbnailer, whose progress the tests
 * control through files in the home folder. The script writes the stem of its input to "log", then
 * blocks until "gate" exists. Seeing "log" therefore means that the worker is busy, and whatever
 * is requested before the gate opens has to queue. The tests then open the gate, wait for
 * "changed" on a file, and look at the order of the log and at what take() hands out.
 */
#include "app/icons/lorvan-thumbnail-generator.h"
#include "tests/app/icons/icons-fixture.h"

// Its thumbnailer notes each file that it is given, and goes on only once the gate is open.
class ThumbnailGenerator : public IconsFixture {
 protected:
  ThumbnailGenerator() {
    picture("result.png", 100, 100);
    std::string script = write_file("thumbnailer",
                                    "#!/bin/sh\ncd \"$HOME\"\nbasename \"$1\" .zip >> log\n"
                                    "until [ -e gate ]; do sleep 0.02; done\ncp result.png \"$2\"\n",
                                    0755);
    // The entry is registered for zip archives alone, so other types never meet the gate. %i and
    // %o become the script's $1 and $2.
    write_file(".local/share/thumbnailers/gated.desktop",
               "[Desktop Entry]\nType=X-Thumbnailer\nMimeType=application/zip\nX-Thumbnailer-Exec=" + script +
                   " %i %o\n");
    generator =
        lorvan_thumbnail_generator_new(lorvan_vfs_thumb_factory_new(LORVAN_VFS_THUMB_SIZE_NORMAL).get());
  }

  Ref<LorvanFile> request(const std::string &stem, int limit = 0) {
    // An archive that exists is not written again, so repeating a request leaves the file as it
    // was.
    if (!exists(stem + ".zip"))
      write_file(stem + ".zip", "archive");
    auto subject = file(stem + ".zip");
    lorvan_file_set_thumb_state(subject, LORVAN_FILE_THUMB_STATE_LOADING);
    lorvan_thumbnail_generator_request(generator, subject, nullptr, quark, limit);
    return subject;
  }

  GQuark quark = g_quark_from_static_string("thumbnail");
  Ref<LorvanThumbnailGenerator> generator;
};

TEST_F(ThumbnailGenerator, ServesTheNewestFirstAndDropsWhatNobodyWants) {
  auto busy = request("busy");
  ASSERT_EVENTUALLY(exists("log"));
  auto dropped = request("dropped"), again = request("again"), last = request("last");
  // With "busy" in the worker, asking for it again adds nothing. The file of "released" is let go
  // at once, so nobody wants it by the time its turn comes. Asking for "again" a second time moves
  // it to the front: again, released, last, dropped. The limit of 3 then cuts off "dropped", whose
  // state falls back to UNKNOWN.
  request("busy");
  request("released");
  request("again", 3);
  EXPECT_EQ(lorvan_file_get_thumb_state(dropped), LORVAN_FILE_THUMB_STATE_UNKNOWN);

  SignalCount changes(last, "changed");
  write_file("gate");
  // "last" is the final one to be served, so the log is complete once it has changed.
  ASSERT_EVENTUALLY(changes.count == 1);
  EXPECT_EQ(read_file("log"), "busy\nagain\nlast\n");
  EXPECT_EQ(size_text(lorvan_thumbnail_generator_take(last, quark)), "100x100");
  // Taking a result removes it, so the second call comes back empty.
  EXPECT_FALSE(lorvan_thumbnail_generator_take(last, quark));
}

TEST_F(ThumbnailGenerator, AResultForAFileThatHasMovedOnIsNotKept) {
  auto subject = request("a");
  ASSERT_EVENTUALLY(exists("log"));
  ASSERT_TRUE(lorvan_file_rename(subject, "b.zip", nullptr));
  // Counting starts after the rename, so the one change awaited is the delivery for the old name.
  // The file is still told of it, but gets no thumbnail.
  SignalCount changes(subject, "changed");
  write_file("gate");
  ASSERT_EVENTUALLY(changes.count == 1);
  EXPECT_STREQ(lorvan_file_get_display_name(subject), "b.zip");
  EXPECT_FALSE(lorvan_thumbnail_generator_take(subject, quark));
}

TEST_F(ThumbnailGenerator, EndingItWaitsForTheWorkerAndDeliversNothing) {
  auto busy = request("busy");
  ASSERT_EVENTUALLY(exists("log"));
  auto waiting = request("waiting");
  SignalCount reports(monitor, "files-changed");
  // The gate must be open before the generator is released, because the release waits for the
  // worker and the script would otherwise loop for good.
  write_file("gate");
  generator = nullptr;
  run_pending();
  EXPECT_EQ(reports.count, 0);
  // One reference each is left, those of the two variables here, so neither the job under way nor
  // the queued one has kept its file.
  EXPECT_EQ(G_OBJECT(busy.get())->ref_count + G_OBJECT(waiting.get())->ref_count, 2u);
}

// Measured by the header without a decoder, or where the header tells nothing, as the thumbnail's maker
// found it when it decoded the image.
TEST_F(ThumbnailGenerator, AnImageIsMeasuredByItsHeaderOrElseByItsThumbnail) {
  write_file("sized.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'/>");
  write_file("plain.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='50' height='30'/></svg>");
  // The plain picture states no size, so its header gives 0x0, yet the data must exist. The same
  // file is then thumbnailed, and the decoded image supplies 50x30.
  for (auto [name, thumbnailed, size] :
       {std::tuple{"sized.svg", false, "40x20"}, {"plain.svg", false, "0x0"}, {"plain.svg", true, "50x30"}}) {
    auto subject = file(name);
    SignalCount changes(subject, "changed");
    if (thumbnailed)
      lorvan_thumbnail_generator_request(generator, subject, nullptr, quark, 0);
    else
      lorvan_thumbnail_generator_request_meta(generator, subject, 0);
    ASSERT_EVENTUALLY(changes.count == 1);
    const LorvanVfsImageMetaData *image = lorvan_file_get_image_meta_data(subject);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(strprintf("%dx%d", image->width, image->height), size) << name;
  }
}
