/*
 * Wraps a single function and its arguments as a job. The launch call stores both in the job's
 * private data and then launches it; the class's execute hook hands them to the function.
 */
#include "vfs/jobs/lorvan-vfs-simple-job.h"

#include "vfs/jobs/lorvan-vfs-job-private.h"

struct LorvanVfsSimpleJobPrivate {
  LorvanVfsSimpleJobFunc func = nullptr;
  std::vector<Value> param_values;
};

ZOV_DEFINE_TYPE(LorvanVfsSimpleJob, lorvan_vfs_simple_job, lorvan_vfs_interactive_job_get_type())

static void execute(LorvanVfsJob *job) {
  auto &simple = priv(LORVAN_VFS_SIMPLE_JOB(job));
  Owned<GError> error;
  if (!simple.func(job, simple.param_values, out(error)))
    _lorvan_vfs_job_error(job, error.get());
}

static void lorvan_vfs_simple_job_class_init(LorvanVfsSimpleJobClass *klass) {
  LORVAN_VFS_JOB_CLASS(klass)->execute = execute;
}

static void lorvan_vfs_simple_job_init(LorvanVfsSimpleJob *) {}

Ref<LorvanVfsJob> lorvan_vfs_simple_job_launch(LorvanVfsSimpleJobFunc func, guint n_param_values, ...) {
  auto job = make_object<LorvanVfsJob>(lorvan_vfs_simple_job_get_type());
  auto &simple = priv(LORVAN_VFS_SIMPLE_JOB(job));
  // Must be set, with the values below, before the launch, since execute reads both.
  simple.func = func;

  va_list arguments;
  va_start(arguments, n_param_values);
  // n_param_values counts pairs, so 2 stands for four further arguments.
  for (guint n = 0; n < n_param_values; ++n) {
    GType type = va_arg(arguments, GType);
    simple.param_values.push_back(_lorvan_vfs_job_collect_value(type, &arguments));
  }
  va_end(arguments);
  return retain(lorvan_vfs_job_launch(job));
}
