// The links the staff list hands to programs outside the system (a QQ chat and an e-mail): the
// kit's contact links, under the names the staff windows use.
#pragma once

#include "shell/kit/contact_links.h"

namespace jx::staff {

using jx::kit::mailUrl;
using jx::kit::qqChatUrl;

}  // namespace jx::staff
