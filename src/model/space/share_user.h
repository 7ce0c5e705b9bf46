#pragma once
#include "model/user/inviter_user.h"

// The user who shared an item: the short record of another user.
using ShareUser = InviterUser;
