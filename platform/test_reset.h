// For tests that run one after another in one process: puts the host layer back as it is
// at program start. The pieces are one per file that keeps state; reset_for_tests calls
// them all, and the programs themselves never do.
#pragma once

namespace platform {

void reset_for_tests();

void reset_kernel_descriptors();  // ostrel_desc.cpp: every descriptor released
void reset_kernel_io();           // ostrel_io.cpp: send marks, read-ahead, what the wait saw
void reset_kernel_config();       // ostrel_config.cpp: the record is filled again
void reset_kept_answer();         // resolver.cpp: no answer kept
void reset_devices();             // dosfile.cpp: device handles closed, test settings off
void reset_break_flag();          // dosbreak.cpp: checking off, no break noted or handler
void reset_int_handlers();        // intr.cpp: no handlers
void reset_host_memory();         // realmem.cpp: the host kernel's handler installed again

}  // namespace platform
