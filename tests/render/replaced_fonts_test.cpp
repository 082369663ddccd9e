// A renderer draws with the faces its font set measures with, also once the set's faces have
// been replaced by the host's files after the renderer was made.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fonts/font_set.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "support/pixels.h"

namespace chartview {
namespace {

using testing::samePixels;

std::unique_ptr<Group> stageWith(const FontSet& fonts, FontKind font) {
  auto stage = std::make_unique<Group>();
  auto text = std::make_unique<Text>(fonts, "Hg 10:24pm caf\xc3\xa9", font, 35);
  text->setFill(Color{0, 0, 0, 1});
  text->setAnchorX(0);
  text->setAnchorY(0);
  text->setX(10);
  text->setY(10);
  stage->insert(std::move(text));
  return stage;
}

SurfaceHandle picture(const CairoRenderer& renderer, const Group& stage) {
  return renderToImage(renderer, stage, 0, 400, 60);
}

TEST(ReplacedFonts, TheRendererDrawsWithTheFacesTheSetHasNow) {
  const FontSet builtIn;
  const CairoRenderer builtInRenderer(builtIn);
  const SurfaceHandle bold = picture(builtInRenderer, *stageWith(builtIn, FontKind::Bold));
  const SurfaceHandle regular = picture(builtInRenderer, *stageWith(builtIn, FontKind::Regular));
  ASSERT_FALSE(samePixels(bold.get(), regular.get()));

  FontSet replaced;
  const CairoRenderer renderer(replaced);
  const SurfaceHandle before = picture(renderer, *stageWith(replaced, FontKind::Regular));
  EXPECT_TRUE(samePixels(before.get(), regular.get()));
  // The regular face from the bold file: a regular text is measured and drawn as bold.
  replaced.replace(CHARTVIEW_BUILT_IN_BOLD_FONT, nullptr);
  const SurfaceHandle after = picture(renderer, *stageWith(replaced, FontKind::Regular));
  EXPECT_TRUE(samePixels(after.get(), bold.get()));
}

}  // namespace
}  // namespace chartview
