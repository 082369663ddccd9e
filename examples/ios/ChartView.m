// NOT COMPILED HERE: these machines have no Xcode and no iOS SDK. A sketch of a UIView that
// hosts a chart view through the C interface (include/chartview/chartview.h), for a host
// that builds libchartview for iOS (the core build, -DCHARTVIEW_RENDERER=OFF, needs no
// drawing library: the view draws through CoreGraphics below). Read it as documentation.
//
// What it shows:
//   - a CADisplayLink frame loop that moves the view's clock and redraws only when
//     chartview_view_needs_render says so, and pauses while nothing is pending;
//   - drawing with chartview_view_draw onto the view's CGContext (the system's fonts through
//     Core Text), with the text measured by the same fonts (chartview_view_set_text_measurer);
//   - touches with the finger's identity (chartview_view_touch_pointer), in content units;
//   - the zone's offsets from NSTimeZone (chartview_view_set_time_zone_offsets);
//   - UIAccessibility elements from chartview_view_accessible_*, refreshed when a chart is
//     built (chartview_view_set_build_callback).

#import <CoreText/CoreText.h>
#import <QuartzCore/QuartzCore.h>
#import <UIKit/UIKit.h>

#include <chartview/chartview.h>

@interface ChartView : UIView
- (instancetype)initWithFrame:(CGRect)frame contentSize:(CGSize)content;
- (void)sendData:(NSString*)fieldsJson;  // {"otherKey":{...the chart record...}}
@end

@implementation ChartView {
  chartview_view* _view;
  CADisplayLink* _link;
  CFTimeInterval _started;
  double _viewNow;  // ms of view time already advanced
  CGSize _content;
  CGContextRef _cg;  // during drawRect: only
  NSArray<UIAccessibilityElement*>* _elements;
}

// ---- the canvas: every call in buffer pixels, colours straight RGBA 0..1

static void cvSave(void* user) { CGContextSaveGState(((__bridge ChartView*)user)->_cg); }
static void cvRestore(void* user) { CGContextRestoreGState(((__bridge ChartView*)user)->_cg); }
static void cvClip(void* user, double x, double y, double w, double h) {
  CGContextClipToRect(((__bridge ChartView*)user)->_cg, CGRectMake(x, y, w, h));
}
static void cvFill(void* user, double x, double y, double w, double h, const float c[4]) {
  CGContextRef cg = ((__bridge ChartView*)user)->_cg;
  CGContextSetRGBFillColor(cg, c[0], c[1], c[2], c[3]);
  CGContextFillRect(cg, CGRectMake(x, y, w, h));
}
static void cvGradient(void* user, double x, double y, double w, double h, const float top[4],
                       const float bottom[4]) {
  CGContextRef cg = ((__bridge ChartView*)user)->_cg;
  CGFloat components[8] = {top[0], top[1], top[2], top[3], bottom[0], bottom[1], bottom[2],
                           bottom[3]};
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGGradientRef gradient = CGGradientCreateWithColorComponents(space, components, NULL, 2);
  CGContextSaveGState(cg);
  CGContextClipToRect(cg, CGRectMake(x, y, w, h));
  CGContextDrawLinearGradient(cg, gradient, CGPointMake(0, y), CGPointMake(0, y + h), 0);
  CGContextRestoreGState(cg);
  CGGradientRelease(gradient);
  CGColorSpaceRelease(space);
}
static void cvLine(void* user, double x1, double y1, double x2, double y2, double width,
                   const float c[4]) {
  CGContextRef cg = ((__bridge ChartView*)user)->_cg;
  CGContextSetRGBStrokeColor(cg, c[0], c[1], c[2], c[3]);
  CGContextSetLineWidth(cg, width);
  CGContextSetLineCap(cg, kCGLineCapButt);
  CGContextMoveToPoint(cg, x1, y1);
  CGContextAddLineToPoint(cg, x2, y2);
  CGContextStrokePath(cg);
}
static void cvPolyline(void* user, const double* xy, size_t points, double width,
                       const float c[4]) {
  CGContextRef cg = ((__bridge ChartView*)user)->_cg;
  CGContextSetRGBStrokeColor(cg, c[0], c[1], c[2], c[3]);
  CGContextSetLineWidth(cg, width);
  CGContextSetLineCap(cg, kCGLineCapButt);
  CGContextSetLineJoin(cg, kCGLineJoinMiter);
  CGContextSetMiterLimit(cg, 10);
  for (size_t i = 0; i < points; ++i) {
    if (i == 0) CGContextMoveToPoint(cg, xy[0], xy[1]);
    else CGContextAddLineToPoint(cg, xy[2 * i], xy[2 * i + 1]);
  }
  CGContextStrokePath(cg);
}
static UIFont* fontOf(double size, int bold) {
  return bold ? [UIFont boldSystemFontOfSize:size] : [UIFont systemFontOfSize:size];
}
static void cvText(void* user, const char* utf8, size_t length, double x, double y, double ax,
                   double ay, double size, int bold, const float c[4]) {
  NSString* text = [[NSString alloc] initWithBytes:utf8 length:length
                                          encoding:NSUTF8StringEncoding];
  UIFont* font = fontOf(size, bold);
  NSDictionary* attributes = @{
    NSFontAttributeName : font,
    NSForegroundColorAttributeName : [UIColor colorWithRed:c[0] green:c[1] blue:c[2] alpha:c[3]]
  };
  CGSize measured = [text sizeWithAttributes:attributes];
  // The box is as tall as the font's ascent plus descent; the anchor fractions place it.
  double height = font.ascender - font.descender;
  [text drawAtPoint:CGPointMake(x - ax * measured.width, y - ay * height)
     withAttributes:attributes];
}
static void cvImage(void* user, const unsigned char* rgba, int w, int h, size_t stride, double x,
                    double y, double width, double height) {
  CGContextRef cg = ((__bridge ChartView*)user)->_cg;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGDataProviderRef data = CGDataProviderCreateWithData(NULL, rgba, stride * h, NULL);
  CGImageRef image = CGImageCreate(w, h, 8, 32, stride, space,
                                   kCGBitmapByteOrderDefault | kCGImageAlphaPremultipliedLast,
                                   data, NULL, false, kCGRenderingIntentDefault);
  // The context is flipped to the view's y-down coordinates: the image is drawn upright.
  CGContextSaveGState(cg);
  CGContextTranslateCTM(cg, x, y + height);
  CGContextScaleCTM(cg, 1, -1);
  CGContextDrawImage(cg, CGRectMake(0, 0, width, height), image);
  CGContextRestoreGState(cg);
  CGImageRelease(image);
  CGDataProviderRelease(data);
  CGColorSpaceRelease(space);
}

static int measureText(const char* utf8, size_t length, double size, int bold, double* width,
                       double* ascent, double* descent, void* user) {
  (void)user;
  NSString* text = [[NSString alloc] initWithBytes:utf8 length:length
                                          encoding:NSUTF8StringEncoding];
  if (!text) return 1;  // the view measures it by its own rule
  UIFont* font = fontOf(size, bold);
  *width = [text sizeWithAttributes:@{NSFontAttributeName : font}].width;
  *ascent = font.ascender;
  *descent = -font.descender;
  return 0;
}

static int zoneOffset(double utcMs, double* offsetSeconds, void* user) {
  (void)user;
  NSDate* date = [NSDate dateWithTimeIntervalSince1970:utcMs / 1000.0];
  *offsetSeconds = [[NSTimeZone localTimeZone] secondsFromGMTForDate:date];
  return 0;
}

static void onHostEvent(const char* json, size_t length, void* user) {
  // {"message":"chart-initialized"}, {"data":{...the bar...}}, {"message":"touch-up"}
  NSLog(@"chartview: %.*s", (int)length, json);
  (void)user;
}

static void onBuilt(const char* summary, size_t length, void* user) {
  (void)summary;
  (void)length;
  ChartView* view = (__bridge ChartView*)user;
  view->_elements = nil;  // rebuilt from the new chart when next asked
  UIAccessibilityPostNotification(UIAccessibilityLayoutChangedNotification, nil);
}

- (instancetype)initWithFrame:(CGRect)frame contentSize:(CGSize)content {
  if (!(self = [super initWithFrame:frame])) return nil;
  _content = content;
  self.multipleTouchEnabled = YES;
  chartview_view_create(content.width, content.height, CHARTVIEW_ENVIRONMENT_DEVICE,
                        160 * UIScreen.mainScreen.scale, [NSDate date].timeIntervalSince1970,
                        &_view);
  chartview_view_set_host_event_callback(_view, onHostEvent, (__bridge void*)self);
  chartview_view_set_build_callback(_view, onBuilt, (__bridge void*)self);
  chartview_view_set_text_measurer(_view, measureText, NULL);
  chartview_view_set_time_zone_offsets(_view, zoneOffset, NULL);
  chartview_view_start(_view);
  _started = CACurrentMediaTime();
  _link = [CADisplayLink displayLinkWithTarget:self selector:@selector(frame:)];
  [_link addToRunLoop:NSRunLoop.mainRunLoop forMode:NSRunLoopCommonModes];
  return self;
}

- (void)dealloc {
  [_link invalidate];
  chartview_view_destroy(_view);
}

- (void)sendData:(NSString*)fieldsJson {
  [self advanceToNow];
  chartview_view_send_event(_view, "barChartSetData", fieldsJson.UTF8String);
  _link.paused = NO;
}

- (void)advanceToNow {
  double now = (CACurrentMediaTime() - _started) * 1000;
  if (now > _viewNow) chartview_view_advance(_view, now - _viewNow);
  _viewNow = now;
}

// Each display frame: move the clock, draw if something changed, and sleep while nothing is
// pending (the link is started again by the next touch or data).
- (void)frame:(CADisplayLink*)link {
  [self advanceToNow];
  int needs = 0;
  chartview_view_needs_render(_view, &needs);
  if (needs) [self setNeedsDisplay];
  double deadline = -1;
  chartview_view_next_deadline(_view, &deadline);
  link.paused = !needs && deadline < 0;
}

- (void)drawRect:(CGRect)rect {
  (void)rect;
  _cg = UIGraphicsGetCurrentContext();
  const CGFloat scale = self.contentScaleFactor;
  // The canvas speaks in buffer pixels: a buffer of the view's size in pixels.
  CGContextScaleCTM(_cg, 1 / scale, 1 / scale);
  chartview_canvas canvas = {cvSave,  cvRestore, cvClip, cvFill, cvGradient, cvLine,
                             cvPolyline, cvText, cvImage, NULL, NULL};
  chartview_view_draw(_view, (int)(self.bounds.size.width * scale),
                      (int)(self.bounds.size.height * scale), &canvas, (__bridge void*)self);
  _cg = NULL;
}

// ---- touches: the view's points, letterboxed as the canvas is, back into content units

- (CGPoint)contentPointOf:(UITouch*)touch {
  CGPoint p = [touch locationInView:self];
  CGSize size = self.bounds.size;
  double fit = MIN(size.width / _content.width, size.height / _content.height);
  double left = (size.width - _content.width * fit) / 2, top = (size.height - _content.height * fit) / 2;
  return CGPointMake((p.x - left) / fit, (p.y - top) / fit);
}

- (void)send:(NSSet<UITouch*>*)touches phase:(int)phase {
  [self advanceToNow];
  for (UITouch* touch in touches) {
    CGPoint c = [self contentPointOf:touch];
    // The touch object lives as long as its finger: its address names the finger. The first
    // finger down owns the gesture; the view ignores the others.
    chartview_view_touch_pointer(_view, (chartview_long_long)(uintptr_t)(__bridge void*)touch,
                                 phase, c.x, c.y);
  }
  _link.paused = NO;
}
- (void)touchesBegan:(NSSet<UITouch*>*)t withEvent:(UIEvent*)e { [self send:t phase:CHARTVIEW_TOUCH_BEGAN]; }
- (void)touchesMoved:(NSSet<UITouch*>*)t withEvent:(UIEvent*)e { [self send:t phase:CHARTVIEW_TOUCH_MOVED]; }
- (void)touchesEnded:(NSSet<UITouch*>*)t withEvent:(UIEvent*)e { [self send:t phase:CHARTVIEW_TOUCH_ENDED]; }
- (void)touchesCancelled:(NSSet<UITouch*>*)t withEvent:(UIEvent*)e { [self send:t phase:CHARTVIEW_TOUCH_CANCELED]; }

// ---- the screen reader: one element per bar, from the view's accessibility model

static void copyText(const char* text, size_t length, void* user) {
  *(__strong NSString**)user = [[NSString alloc] initWithBytes:text length:length
                                                      encoding:NSUTF8StringEncoding];
}

- (BOOL)isAccessibilityElement { return NO; }

- (NSArray*)accessibilityElements {
  if (_elements) return _elements;
  size_t count = 0;
  chartview_view_accessible_count(_view, &count);
  NSMutableArray* elements = [NSMutableArray arrayWithCapacity:count];
  CGSize size = self.bounds.size;
  double fit = MIN(size.width / _content.width, size.height / _content.height);
  double left = (size.width - _content.width * fit) / 2, top = (size.height - _content.height * fit) / 2;
  for (size_t i = 0; i < count; ++i) {
    NSString* json = nil;
    chartview_view_accessible_node(_view, i, copyText, &json);
    NSDictionary* node = [NSJSONSerialization
        JSONObjectWithData:[json dataUsingEncoding:NSUTF8StringEncoding] options:0 error:NULL];
    NSArray* b = node[@"bounds"];
    UIAccessibilityElement* element =
        [[UIAccessibilityElement alloc] initWithAccessibilityContainer:self];
    element.accessibilityLabel = node[@"label"];
    element.accessibilityFrameInContainerSpace =
        CGRectMake(left + [b[0] doubleValue] * fit, top + [b[1] doubleValue] * fit,
                   ([b[2] doubleValue] - [b[0] doubleValue]) * fit,
                   ([b[3] doubleValue] - [b[1] doubleValue]) * fit);
    [elements addObject:element];
  }
  _elements = elements;
  return _elements;
}

@end
