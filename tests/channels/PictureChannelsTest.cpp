#include "ChannelFixture.h"
