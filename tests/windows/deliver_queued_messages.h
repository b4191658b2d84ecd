// Delivers what is queued, as the message loop would between two events. The
// quit request posted when the last program window goes is dropped here, so a
// test can go on after closing its windows.
#pragma once

void DeliverQueuedMessages();
