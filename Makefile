# make run   - install what is missing, build, start Pictova
# make test  - install what is missing, build with sanitizers, run every test
# make bench - build and run the benchmarks (optimised build)
# make install - build and install into PREFIX (/usr/local); DESTDIR stages it for packaging
# make fuzz  - build the fuzz programs (document reader, expression evaluator, rich text) with clang's libFuzzer
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: deps test-deps build run test bench fuzz install clean

# deps: what building and running need; test-deps adds the browser tests'
# node packages (npm ci), which only make test needs.
deps:
	bash scripts/install-deps.sh

test-deps:
	bash scripts/install-deps.sh --tests

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTOVA_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: starting Pictova under a virtual X server (xvfb-run)."; \
	  xvfb-run -a ./build/release/bin/pictova; \
	else ./build/release/bin/pictova; fi

test: test-deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DPICTOVA_SANITIZE=ON -DPICTOVA_TESTS=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The benchmarks also time Inkscape on the peer slide: installed here, not by deps.
bench:
	bash scripts/install-deps.sh --bench
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTOVA_TESTS=OFF -DPICTOVA_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done

fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++ -DPICTOVA_FUZZ=ON -DPICTOVA_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzz_document_reader fuzz_expression fuzz_rich_text fuzz_snapshot_reader
	@echo "Run by hand, for example:"
	@echo "  mkdir -p build/fuzz/corpus && QT_QPA_PLATFORM=offscreen build/fuzz/tests/fuzz/fuzz_document_reader -max_len=65536 -timeout=20 -dict=tests/fuzz/document.dict build/fuzz/corpus tests/fuzz/corpus"
	@echo "  mkdir -p build/fuzz/expression-corpus && QT_QPA_PLATFORM=offscreen build/fuzz/tests/fuzz/fuzz_expression -max_len=4096 -timeout=5 -dict=tests/fuzz/expression.dict build/fuzz/expression-corpus tests/fuzz/expression-corpus"
	@echo "  mkdir -p build/fuzz/snapshot-corpus && QT_QPA_PLATFORM=offscreen build/fuzz/tests/fuzz/fuzz_snapshot_reader -max_len=4096 -timeout=5 build/fuzz/snapshot-corpus tests/fuzz/snapshot-corpus"
	@echo "  mkdir -p build/fuzz/richtext-corpus && QT_QPA_PLATFORM=offscreen build/fuzz/tests/fuzz/fuzz_rich_text -max_len=16384 -timeout=2 build/fuzz/richtext-corpus tests/fuzz/richtext-corpus"

install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build
