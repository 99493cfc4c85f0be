#pragma once
// The real parts behind the runs' narrow interfaces. A single-threaded run
// takes the operation-pass parser (TOperRunParser) and the visor of its
// files (TOperRunVisor over a TOperFVisorHost); a pipeline takes the visor
// host for its reader and a block pass (TOperBlockPass) per worker, each
// with its own registration agent. The findings on a file's rejected
// fragments go out through TAgentRejectedFragmentLog.
//
//   TOperFVisorHost host(operation, metadata, agent, TRunLock::SingleThread, context);
//   TOperThreadFVisor visor(ko.Files, host);
//   TOperRunParser parser(metadata);
//   parser.Init(operation, agent, descriptor);
//   parser.AttachRun(&host.HeaderReader(), &writer);
//   ... visor.GetBlock(descriptor, writer) ... parser.FirstBlock(...) / ExecuteBlock(...)
//   TAgentRejectedFragmentLog log(agent, logger, file, fields);
//   visor.FailedMan().AddErrorToLog(log);

namespace zavek {

struct TPipelineParts;
struct TSimpleRunParts;

// Sets the parts' parser and visor to the real ones; the run's agent is
// the session logger's main agent.
void InstallOperRunParts(TSimpleRunParts& Parts);

// Sets the pipeline's parts to the block pass and the visor host of the
// single-threaded run; the host registers through the session's main agent.
void InstallOperPipelineParts(TPipelineParts& Parts);

}  // namespace zavek
