// Waits of the process group that hold no core: the completion of a non-blocking MPI request
// in sleeps, and the point-to-point messages of parallel loops built on it.
#pragma once

#include <mpi.h>

namespace korva {

// Completes the request: tested in a short spin, for the quick case, then between sleeps that
// grow with the time waited. False when a test fails, which ends the wait as it would end a
// blocking call.
bool waitfor(MPI_Request& rq, MPI_Status* st);
// A synchronous send of n items of type t to process dest (it returns once the receiver has
// the message).
void sendwait(const void* buf, int n, MPI_Datatype t, int dest, int tag);
// A receive of at most n items of type t from process src (or MPI_ANY_SOURCE) with tag tag
// (or MPI_ANY_TAG); st gives the sender and the tag, MPI_PROC_NULL as the sender on failure.
void recvwait(void* buf, int n, MPI_Datatype t, int src, int tag, MPI_Status& st);

}  // namespace korva
