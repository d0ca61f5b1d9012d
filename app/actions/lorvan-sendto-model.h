// The handlers of the "Send To" menu: the desktop entries in "Lorvan/sendto", and one for mail.
#pragma once

#include "util/kit.h"

struct LorvanVfsMimeApplication;

ZOV_DECLARE_TYPE(LorvanSendtoModel, lorvan_sendto_model, LORVAN, SENDTO_MODEL, GObject)

Ref<LorvanSendtoModel> lorvan_sendto_model_get_default();

// The handlers that can take all of the LorvanFiles, in the order of their desktop ids.
List<Ref<LorvanVfsMimeApplication>> lorvan_sendto_model_get_matching(LorvanSendtoModel *model, GList *files);
