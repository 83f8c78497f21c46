// The core's speed against its plain peers, measured in the same run:
//   heap: N small allocations then one release, against malloc and free of the same sizes, and
//   (for 16-64 B) against what the block layout costs by itself: the sizes with the header's 16
//   bytes added, and a plain list of such blocks;
//   lists: rtDListAppend of 10^6 elements (std::list for reference);
//   memory buffer: rtMemBufAppend of small pieces, against std::vector<unsigned char> appends;
//   message buffer: 8 MiB written in 100-byte pieces into a dynamic buffer, with no values in the
//   heap against 400,000 of them (growth must not depend on what the heap holds).
#include <benchmark/benchmark.h>
#include <brennic/brennic.h>

#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "ratio_table.h"

namespace {

// Small sizes in a fixed, mixed order: the multiples of 8 from 8 up to maxSize bytes.
std::vector<int32_t> Sizes(int64_t n, int64_t maxSize) {
  std::vector<int32_t> sizes(static_cast<size_t>(n));
  for (size_t i = 0; i < sizes.size(); i++) {
    sizes[i] = static_cast<int32_t>(8 + (i * 24) % static_cast<size_t>(maxSize));
  }
  return sizes;
}

// Arguments: number of allocations, largest size.
void HeapArgs(benchmark::internal::Benchmark* b) {
  for (int64_t maxSize : {64, 128}) {
    for (int64_t n : {100, 1000, 10000}) b->Args({n, maxSize});
  }
}

// One heap per round: an allocation of each size in order, then the release.
void HeapThenRelease(benchmark::State& state, const std::vector<int32_t>& sizes) {
  for (auto _ : state) {
    Asn1HeapRecord* heap = nullptr;
    for (int32_t size : sizes) benchmark::DoNotOptimize(rtMemHeapAlloc(&heap, size));
    rtMemHeapRelease(&heap);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizes.size()));
}

// The peer of a round: malloc of each size (plus `extra` bytes) in order, then free of each in
// the same order.
void MallocThenFree(benchmark::State& state, const std::vector<int32_t>& sizes, size_t extra) {
  std::vector<void*> blocks(sizes.size());
  for (auto _ : state) {
    for (size_t i = 0; i < sizes.size(); i++) {
      blocks[i] = std::malloc(extra + static_cast<size_t>(sizes[i]));
      benchmark::DoNotOptimize(blocks[i]);
    }
    for (void* p : blocks) std::free(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizes.size()));
}

void BM_CoreHeapAllocRelease(benchmark::State& state) {
  HeapThenRelease(state, Sizes(state.range(0), state.range(1)));
}
BENCHMARK(BM_CoreHeapAllocRelease)->Apply(HeapArgs);

void BM_CoreMallocFree(benchmark::State& state) {
  MallocThenFree(state, Sizes(state.range(0), state.range(1)), 0);
}
BENCHMARK(BM_CoreMallocFree)->Apply(HeapArgs);

constexpr int64_t kListElements = 1000000;

void BM_CoreDListAppend(benchmark::State& state) {
  int element = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ASN1CTXT ctxt;
    rtInitContext(&ctxt, nullptr);
    _Asn1RTDList list;
    rtDListInit(&list);
    state.ResumeTiming();
    for (int64_t i = 0; i < kListElements; i++) rtDListAppend(&ctxt, &list, &element);
    benchmark::DoNotOptimize(list.count);
    state.PauseTiming();
    rtFreeContext(&ctxt);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kListElements);
}
BENCHMARK(BM_CoreDListAppend)->Unit(benchmark::kMillisecond);

void BM_CoreStdListPushBack(benchmark::State& state) {
  int element = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new std::list<void*>();
    state.ResumeTiming();
    for (int64_t i = 0; i < kListElements; i++) list->push_back(&element);
    benchmark::DoNotOptimize(list->size());
    state.PauseTiming();
    delete list;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kListElements);
}
BENCHMARK(BM_CoreStdListPushBack)->Unit(benchmark::kMillisecond);

// 64 KiB in pieces of state.range(0) bytes; the memory buffer grows in 4 KiB segments.
constexpr uint32_t kAppendTotal = 64 * 1024;
constexpr uint32_t kSegment = 4096;

void BM_CoreMemBufAppend(benchmark::State& state) {
  const uint32_t piece = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> bytes(piece, 0x5a);
  ASN1CTXT ctxt;
  rtInitContext(&ctxt, nullptr);
  for (auto _ : state) {
    ASN1MemBuf buf;
    rtMemBufInit(&ctxt, &buf, kSegment);
    for (uint32_t done = 0; done < kAppendTotal; done += piece) {
      rtMemBufAppend(&buf, bytes.data(), piece);
    }
    benchmark::DoNotOptimize(buf.data);
    rtMemBufFree(&buf);
  }
  rtFreeContext(&ctxt);
  state.SetBytesProcessed(state.iterations() * kAppendTotal);
}
BENCHMARK(BM_CoreMemBufAppend)->Arg(4)->Arg(16)->Arg(64);

void BM_CoreVectorAppend(benchmark::State& state) {
  const uint32_t piece = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> bytes(piece, 0x5a);
  for (auto _ : state) {
    std::vector<unsigned char> buf;
    for (uint32_t done = 0; done < kAppendTotal; done += piece) {
      buf.insert(buf.end(), bytes.begin(), bytes.end());
    }
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * kAppendTotal);
}
BENCHMARK(BM_CoreVectorAppend)->Arg(4)->Arg(16)->Arg(64);

// 100,000 allocations of 16 to 64 bytes from one heap, then one release; against malloc and free
// of the same sizes.
constexpr int64_t kSmallBlocks = 100000;

std::vector<int32_t> SmallSizes() {
  std::vector<int32_t> sizes(static_cast<size_t>(kSmallBlocks));
  for (size_t i = 0; i < sizes.size(); i++) sizes[i] = static_cast<int32_t>(16 + (i * 24) % 56);
  return sizes;
}

void BM_CoreHeapSmallBlocks(benchmark::State& state) { HeapThenRelease(state, SmallSizes()); }
BENCHMARK(BM_CoreHeapSmallBlocks)->Unit(benchmark::kMicrosecond);

void BM_CoreMallocSmallBlocks(benchmark::State& state) { MallocThenFree(state, SmallSizes(), 0); }
BENCHMARK(BM_CoreMallocSmallBlocks)->Unit(benchmark::kMicrosecond);

// What the heap's layout costs by itself, in the same run: the same sizes with a 16-byte header
// in front (the allocator's size classes that the header moves them into), and those blocks kept
// in a plain doubly-linked list released newest first (one allocator call per block, no pooling).
void BM_CoreMallocHeaderSmallBlocks(benchmark::State& state) {
  MallocThenFree(state, SmallSizes(), 16);
}
BENCHMARK(BM_CoreMallocHeaderSmallBlocks)->Unit(benchmark::kMicrosecond);

struct ListBlock {
  ListBlock* next;
  ListBlock* prev;
};

void BM_CoreListSmallBlocks(benchmark::State& state) {
  const std::vector<int32_t> sizes = SmallSizes();
  for (auto _ : state) {
    ListBlock* head = nullptr;
    for (int32_t size : sizes) {
      auto* block = static_cast<ListBlock*>(std::malloc(sizeof(ListBlock) + size));
      if (block == nullptr) break;
      block->prev = nullptr;
      block->next = head;
      if (head != nullptr) head->prev = block;
      head = block;
      benchmark::DoNotOptimize(block + 1);
    }
    while (head != nullptr) {
      ListBlock* older = head->next;
      std::free(head);
      head = older;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSmallBlocks);
}
BENCHMARK(BM_CoreListSmallBlocks)->Unit(benchmark::kMicrosecond);

// 8 MiB in 100-byte pieces into a dynamic message buffer of 16 KiB, created before
// state.range(0) values of 16 bytes were taken from the same heap (message and value heap are one
// heap by default), as when values are decoded while a message is built.
constexpr uint32_t kMessageTotal = 8 * 1024 * 1024;
constexpr uint32_t kMessagePiece = 100;
constexpr uint32_t kMessageStart = 16384;

void BM_CoreMsgBufWrite(benchmark::State& state) {
  std::vector<uint8_t> piece(kMessagePiece, 0x30);
  ASN1CTXT ctxt;
  rtInitContext(&ctxt, nullptr);
  rtInitContextBuffer(&ctxt, nullptr, kMessageStart);
  for (int64_t i = 0; i < state.range(0); i++) rtMemHeapAlloc(&ctxt.valueHeap, 16);
  for (auto _ : state) {
    for (uint32_t done = 0; done < kMessageTotal; done += kMessagePiece) {
      rtWriteBytes(&ctxt, piece.data(), kMessagePiece);
    }
    benchmark::DoNotOptimize(ctxt.bufData);
    state.PauseTiming();
    // Back to the starting size; the block keeps its place among the values.
    ctxt.bufData =
        static_cast<uint8_t*>(rtMemHeapRealloc(&ctxt.msgHeap, ctxt.bufData, kMessageStart));
    ctxt.bufSize = kMessageStart;
    ctxt.byteIndex = 0;
    state.ResumeTiming();
  }
  rtFreeContext(&ctxt);
  state.SetBytesProcessed(state.iterations() * kMessageTotal);
}
BENCHMARK(BM_CoreMsgBufWrite)->Arg(0)->Arg(400000)->Unit(benchmark::kMillisecond);

// The goals of the ratio table: the heap's allocation and release against malloc and free; the
// list and the memory buffer are reported beside their standard counterparts.
const struct Goals {
  Goals() {
    for (const char* n : {"100", "1000", "10000"}) {
      for (const char* size : {"64", "128"}) {
        const std::string args = std::string("/") + n + "/" + size;
        bench::AddRatioGoal("BM_CoreHeapAllocRelease" + args, "BM_CoreMallocFree" + args, 1.2);
      }
    }
    bench::AddRatioGoal("BM_CoreHeapSmallBlocks", "BM_CoreMallocSmallBlocks", 1.15);
    bench::AddRatioGoal("BM_CoreMallocHeaderSmallBlocks", "BM_CoreMallocSmallBlocks", 0);
    bench::AddRatioGoal("BM_CoreListSmallBlocks", "BM_CoreMallocSmallBlocks", 0);
    bench::AddRatioGoal("BM_CoreHeapSmallBlocks", "BM_CoreListSmallBlocks", 0);
    bench::AddRatioGoal("BM_CoreMsgBufWrite/400000", "BM_CoreMsgBufWrite/0", 1.2);
    bench::AddRatioGoal("BM_CoreDListAppend", "BM_CoreStdListPushBack", 0);
    for (const char* piece : {"/4", "/16", "/64"}) {
      bench::AddRatioGoal(std::string("BM_CoreMemBufAppend") + piece,
                          std::string("BM_CoreVectorAppend") + piece, 0);
    }
  }
} goals;

}  // namespace
