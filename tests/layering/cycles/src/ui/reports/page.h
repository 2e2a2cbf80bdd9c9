#pragma once

#include "ui/dashboard/cards.h"
#include "ui/widgets/table.h"
