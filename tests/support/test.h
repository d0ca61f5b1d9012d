// What every test may use. Each runs in a process and a sandbox of its own, and fails on any warning or
// critical message that it did not expect.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/log.h"
#include "tests/support/sandbox.h"
#include "tests/support/wait.h"
#include "util/kit.h"
