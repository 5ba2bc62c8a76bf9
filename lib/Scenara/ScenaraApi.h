// What the course engine's shared library exports. It is built with hidden
// visibility, so each class and function of its interface is marked.
#pragma once

#define SCENARA_API __attribute__((visibility("default")))
