#import <Foundation/Foundation.h>

@interface Snippet : NSObject
@property (nonatomic, strong) NSString *title;
@end

@implementation Snippet
- (BOOL)matches:(NSString *)text {
    return [self.title containsString:@"a\"b"] ? YES : NO; // 0x1
}
@end
