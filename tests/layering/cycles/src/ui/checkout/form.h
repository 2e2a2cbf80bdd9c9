#pragma once

#include "students/student.h"
