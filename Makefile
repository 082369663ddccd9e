# The two commands: `make demo` runs the self-test session headless and writes its frames,
# console log and host events into out/; `make test` runs every test, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Both install what they need first.

JOBS ?= $(shell nproc)
CHARTVIEW := build/release/cli/chartview

.PHONY: demo test build deps clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

demo: build
	mkdir -p out
	$(CHARTVIEW) run --simulator --script examples/selftest-frames.jsonl --out-dir out \
	  --host-out out/host-events.jsonl > out/console.log
	@echo "frames, console log and host events are in out/"

test: build
	ctest --preset release -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build out
