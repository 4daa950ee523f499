#pragma once

// Whether the phone's wide layouts apply: the width in points over the content scale reaches the
// wide-layout width.
bool IsWidePhone();
