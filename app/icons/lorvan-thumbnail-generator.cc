/*
 * Makes thumbnails and measures images on one worker thread, and hands the results to the files on
 * the main loop. A request is a list node that moves from waiting to in progress to done by
 * splicing, so references and iterators to it stay valid on the way. The mutex guards the lists
 * and the map but is released while a request is processed and while results are handed over. A
 * file has at most one request at a time, from its submission until its delivery.
 */
#include "app/icons/lorvan-thumbnail-generator.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <unordered_map>

#include "app/core/lorvan-file-monitor.h"
#include "util/zov-pixbuf.h"

// On a delivered thumbnail: the record of the file as it was then.
constexpr char kOriginKey[] = "lorvan-icon-thumb-origin";

namespace {

// Made and freed on the main thread, since it holds a file.
struct Request {
  Ref<LorvanFile> file;
  Ref<LorvanVfsInfo> info;  // the worker's own
  LorvanFileReload reload;
  std::optional<std::string> larger_thumbnail;
  GQuark quark = 0;  // none when it is only to be measured
  // Set under the lock when the worker picks the request up. From then on the worker uses it
  // without the lock, so it must not be erased or replaced.
  bool taken = false;

  LorvanVfsImageMetaData image;
  Ref<GdkPixbuf> thumbnail;
};

using Requests = std::list<Request>;

// Shared with the worker, and with a delivery that may outlast the generator.
struct Workshop : std::enable_shared_from_this<Workshop> {
  Ref<LorvanVfsThumbFactory> factory;

  std::mutex mutex;  // for all that follows
  std::condition_variable queued;
  Requests waiting;  // the newest first
  Requests in_progress;
  Requests done;
  // The keys are bare pointers, kept alive by the reference in the request they lead to. An entry
  // therefore has to go before its request is freed.
  std::unordered_map<LorvanFile *, Requests::iterator> request_of_file;
  bool shutdown = false;
};

}  // namespace

struct LorvanThumbnailGeneratorPrivate {
  std::shared_ptr<Workshop> workshop = std::make_shared<Workshop>();
  GThread *worker = nullptr;
};

ZOV_DEFINE_TYPE(LorvanThumbnailGenerator, lorvan_thumbnail_generator, G_TYPE_OBJECT)

static Ref<GdkPixbuf> make_thumbnail(LorvanVfsThumbFactory *factory, Request &request) {
  Ref<GdkPixbuf> thumbnail;
  if (!lorvan_vfs_thumb_factory_can_thumbnail(factory, request.info))
    return nullptr;
  if (lorvan_vfs_thumb_factory_lookup_thumbnail_pixbuf(factory, request.info, &thumbnail))
    return thumbnail;
  // Tried only after the lookup has failed, and before generating from the file itself, which is
  // the last resort.
  if (request.larger_thumbnail)
    thumbnail =
        lorvan_vfs_thumb_factory_derive_thumbnail(factory, request.info, request.larger_thumbnail->c_str());
  if (!thumbnail)
    thumbnail =
        lorvan_vfs_thumb_factory_generate_thumbnail_wmeta_at(factory, request.info, nullptr, &request.image);
  return thumbnail;
}

// By the image's header, without decoding it; where that tells nothing, by what the thumbnail says, if one
// was made or found: its maker decoded the image anyway.
static void measure(const LorvanVfsInfo *info, GdkPixbuf *thumbnail, LorvanVfsImageMetaData &image) {
  auto has_size = [&image] { return image.width > 0 && image.height > 0; };
  // Generating a thumbnail may already have filled in the size, and then the header is not read.
  if (!has_size() && lorvan_vfs_mime_info_get_media(info->mime_info) == "image") {
    if (auto filename =
            _lorvan_vfs_path_translate_dup_string(info->path, LORVAN_VFS_PATH_SCHEME_FILE, nullptr))
      zov_gdk_pixbuf_get_file_info(filename->c_str(), &image.width, &image.height);
  }
  if (auto told = thumbnail && !has_size() ? lorvan_vfs_thumb_get_image_size(thumbnail) : std::nullopt)
    std::tie(image.width, image.height) = *told;
  // Both sides must be positive: 640 by 0 counts as unknown and is reset as a whole.
  image.valid = has_size();
  if (!image.valid)
    image = {};
}

static void process(LorvanVfsThumbFactory *factory, Request &request) {
  // The request holds one reference itself, so a count of 1 means that nobody else has the file
  // any more.
  bool still_wanted = g_atomic_int_get(&G_OBJECT(request.file.get())->ref_count) > 1;
  if (!still_wanted)
    return;

  lorvan_file_reload_load(&request.reload);
  if (request.reload.info)
    request.info = request.reload.info;
  // Such a file is neither thumbnailed nor measured, but its request is still delivered, with the
  // reloaded info.
  if (request.info->type != LORVAN_VFS_FILE_TYPE_REGULAR ||
      (request.info->flags & LORVAN_VFS_FILE_FLAGS_QUICK))
    return;
  if (request.quark && factory)
    request.thumbnail = make_thumbnail(factory, request);
  // Comes last because it can fall back on the thumbnail and on the size noted while that was
  // generated.
  measure(request.info, request.thumbnail, request.image);
}

static bool describes(const LorvanVfsInfo *info, const LorvanFile *file) {
  const LorvanVfsInfo *current = lorvan_file_get_info_fast(file);
  return info->mtime == current->mtime && info->size == current->size &&
         lorvan_vfs_path_equal(info->path, current->path);
}

static void hand_over(Request &request) {
  LorvanFile *file = request.file;
  // Has to precede the comparison below, which reads the file's current info.
  lorvan_file_reload_finish(&request.reload, file);

  // Of a file that has changed meanwhile nothing is kept; the signal has it drawn, and so asked for, again.
  if (describes(request.info, file)) {
    lorvan_file_set_image_meta_data(file, request.image);
    if (request.thumbnail) {
      attach(request.thumbnail, kOriginKey, lorvan_vfs_info_copy(request.info));
      // The reference passes to the file, which drops any earlier thumbnail under the same quark.
      g_object_set_qdata_full(G_OBJECT(file), request.quark, request.thumbnail.release(), g_object_unref);
    } else if (request.quark) {
      lorvan_file_set_thumb_state(file, LORVAN_FILE_THUMB_STATE_NONE);
      return;
    }
  }
  lorvan_file_changed(file);
}

static void deliver(Workshop &workshop) {
  Requests batch;
  {
    std::lock_guard lock(workshop.mutex);
    // The whole batch is taken under the lock but handed over without it: a "changed" handler may
    // submit a new request, which locks the same mutex. The map entries are erased first, so that
    // such a request is not turned away as already taken. The batch is freed here, on the main
    // thread.
    batch.swap(workshop.done);
    for (Request &request : batch)
      workshop.request_of_file.erase(request.file);
  }
  lorvan_file_monitor_set_frozen(true);
  for (Request &request : batch)
    hand_over(request);
  lorvan_file_monitor_set_frozen(false);
}

static gpointer work(gpointer data) {
  Workshop &workshop = *static_cast<Workshop *>(data);
  std::unique_lock lock(workshop.mutex);
  for (;;) {
    workshop.queued.wait(lock, [&workshop] { return workshop.shutdown || !workshop.waiting.empty(); });
    if (workshop.shutdown)
      return nullptr;
    // The front is the newest request. Splicing relinks the node, so the iterator in the map still
    // points to it.
    workshop.in_progress.splice(workshop.in_progress.begin(), workshop.waiting, workshop.waiting.begin());
    Request &request = workshop.in_progress.front();
    request.taken = true;

    lock.unlock();
    process(workshop.factory, request);
    lock.lock();

    // Tested before the splice below, which makes the list non-empty. If three requests finish
    // before the main loop gets round to it, only the first posts a delivery, and that one takes
    // all three. The shared pointer keeps the workshop alive until then.
    if (workshop.done.empty() && !workshop.shutdown)
      post_to_main_loop(G_PRIORITY_LOW, [shared = workshop.shared_from_this()] { deliver(*shared); });
    workshop.done.splice(workshop.done.begin(), workshop.in_progress);
  }
}

// Gives the requests that no longer fit.
static Requests enqueue(Workshop &workshop, Request request, int limit) {
  std::lock_guard lock(workshop.mutex);
  // A file already taken keeps its request, even while that waits for delivery, and the new one is
  // dropped. One still waiting is replaced, which moves the file to the front.
  auto [entry, is_new] = workshop.request_of_file.try_emplace(request.file);
  if (!is_new && entry->second->taken)
    return {};
  if (!is_new)
    workshop.waiting.erase(entry->second);
  workshop.waiting.push_front(std::move(request));
  entry->second = workshop.waiting.begin();

  Requests dropped;
  // With a limit of 2 and A, B, C waiting, newest first, C is dropped. A limit of 0 or less drops
  // nothing. The dropped requests are returned so that their files are dealt with after the lock
  // is released.
  while (limit > 0 && workshop.waiting.size() > size_t(limit)) {
    workshop.request_of_file.erase(workshop.waiting.back().file);
    dropped.splice(dropped.end(), workshop.waiting, std::prev(workshop.waiting.end()));
  }
  return dropped;
}

// Their files are asked for again when they are next drawn.
static void abandon(const Requests &requests) {
  for (const Request &request : requests) {
    if (request.quark)
      lorvan_file_set_thumb_state(request.file, LORVAN_FILE_THUMB_STATE_UNKNOWN);
  }
}

static void submit(LorvanThumbnailGenerator *self, Request request, int limit) {
  auto &generator = priv(self);
  request.info = lorvan_vfs_info_copy(lorvan_file_get_info_fast(request.file));
  lorvan_file_reload_prepare(&request.reload, request.file);
  abandon(enqueue(*generator.workshop, std::move(request), limit));

  // The thread starts with the first request. If that fails, the request stays in the queue and
  // the next submission tries again.
  if (!generator.worker) {
    Owned<GError> error;
    generator.worker = g_thread_try_new("thumbnails", work, generator.workshop.get(), out(error));
    if (!generator.worker)
      g_warning("Failed to launch thumbnail generator thread: %s", error->message);
  }
  generator.workshop->queued.notify_one();
}

static void dispose(LorvanThumbnailGenerator *self) {
  Workshop &workshop = *priv(self).workshop;
  {
    std::lock_guard lock(workshop.mutex);
    // Set under the lock, so that the worker cannot miss it between testing its condition and
    // going to sleep.
    workshop.shutdown = true;
  }
  workshop.queued.notify_one();
  // Joining waits for the request in progress to finish. The exchange keeps a repeated dispose
  // from joining twice.
  if (GThread *worker = std::exchange(priv(self).worker, nullptr))
    g_thread_join(worker);

  // With the worker gone no lock is needed. A delivery still posted will find nothing done.
  workshop.request_of_file.clear();
  workshop.waiting.clear();
  workshop.done.clear();
  workshop.factory = nullptr;
  G_OBJECT_CLASS(lorvan_thumbnail_generator_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_thumbnail_generator_class_init(LorvanThumbnailGeneratorClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
}

static void lorvan_thumbnail_generator_init(LorvanThumbnailGenerator *) {}

Ref<LorvanThumbnailGenerator> lorvan_thumbnail_generator_new(LorvanVfsThumbFactory *factory) {
  auto generator = make_object<LorvanThumbnailGenerator>(lorvan_thumbnail_generator_get_type());
  priv(generator).workshop->factory = retain(factory);
  return generator;
}

void lorvan_thumbnail_generator_request(LorvanThumbnailGenerator *generator, LorvanFile *source,
                                        LorvanFile *target, GQuark quark, int limit) {
  Request request{.file = retain(target ? target : source), .quark = quark};
  if (request.file != source)
    request.larger_thumbnail = lorvan_vfs_path_dup_string(lorvan_file_get_path(source));
  submit(generator, std::move(request), limit);
}

void lorvan_thumbnail_generator_request_meta(LorvanThumbnailGenerator *generator, LorvanFile *file,
                                             int limit) {
  submit(generator, {.file = retain(file)}, limit);
}

Ref<GdkPixbuf> lorvan_thumbnail_generator_take(LorvanFile *file, GQuark quark) {
  // Stealing takes the reference over from the file, so a second call gives null until the next
  // delivery. A thumbnail that turns out to be stale is freed here.
  auto thumbnail = adopt(static_cast<GdkPixbuf *>(g_object_steal_qdata(G_OBJECT(file), quark)));
  if (!thumbnail)
    return nullptr;
  auto origin =
      adopt(static_cast<LorvanVfsInfo *>(g_object_steal_data(G_OBJECT(thumbnail.get()), kOriginKey)));
  return describes(origin, file) ? thumbnail : nullptr;
}
