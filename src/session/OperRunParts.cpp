/*
 * Fills the callback structs through which a run makes its parser, visor, visor host and block
 * passes. Installing builds nothing: the lambdas capture nothing and take metadata, operation and
 * context as arguments at each call. In a pipeline the host has to exist before a pass, because
 * the pass is constructed on it and reads its buffer settings from its context.
 */
#include "session/OperRunParts.h"

#include <algorithm>

#include "logging/LoggerAgent.h"
#include "metadata/model/MDOMetadata.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEOperation.h"
#include "session/MTEParams.h"
#include "session/OperBlockPass.h"
#include "session/OperFVisorHost.h"
#include "session/OperRunParser.h"
#include "session/OperRunVisor.h"
#include "session/Pipeline.h"
#include "session/RunContext.h"
#include "session/SingleThreadRun.h"

namespace zavek {

void InstallOperRunParts(TSimpleRunParts& Parts) {
  Parts.ParserNew = [](TMDOMetadata& md) { return std::make_unique<TOperRunParser>(md); };
  Parts.VisorNew = [](TMDOMetadata& md, TMDEOperation& op, TLoggerAgent& agent, TRunContext& context) {
    return std::make_unique<TOperRunVisor>(op, md, agent, context);
  };
}

void InstallOperPipelineParts(TPipelineParts& Parts) {
  Parts.VisorHostNew = [](TMDOMetadata& md, TMDEOperation& op, TRunContext& context) -> std::unique_ptr<IFVisorHost> {
    // The pointer cast gives null both for an absent agent and for one of another class, so either
    // stops here before the dereference below.
    auto* agent = dynamic_cast<TLoggerAgent*>(op.FLAgent);
    if (!agent) throw Exception("Логер сеанса контроля не запущен.");
    return std::make_unique<TOperFVisorHost>(op, md, *agent, TRunLock::Pipeline, context);
  };
  Parts.PassNew = [](TMDOMetadata& md, TMDEOperation& op, IFVisorHost& host,
                     int32_t) -> std::unique_ptr<IBlockPass> {
    // A worker's rows stay in memory until the ordered save: its buffers
    // are those the worker-thread settings fitted, never below the default.
    auto* visorHost = dynamic_cast<TOperFVisorHost*>(&host);
    if (!visorHost) throw Exception("Многопоточный расчет не подключен.");
    const TMTEParams& mte = visorHost->Context().MTE();
    const auto size = [](int64_t fitted) {
      // Clamping comes before the narrowing to 32 bits: a fitted 3'000'000'000 becomes
      // 2'000'000'000, which int32_t still holds.
      return static_cast<int32_t>(std::clamp<int64_t>(fitted, kBuffOutSizePipeline, 2'000'000'000));
    };
    return std::make_unique<TOperBlockPass>(md, op, *visorHost, size(mte.BuffSizeOut()),
                                            size(mte.BuffSizeLog()));
  };
}

}  // namespace zavek
