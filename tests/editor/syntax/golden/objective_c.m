#import <Foundation/Foundation.h>

@interface Snippet : NSObject
@property (nonatomic, strong) NSString *title;
@end

@implementation Snippet
- (BOOL)matches:(NSString *)text {
    return [self.title containsString:@"a\"b"] ? YES : NO; // 0x1
}
@end

// The snippet list's data source for the macOS viewer.
#import <AppKit/AppKit.h>
#import "SnippetStore.h"

NS_ASSUME_NONNULL_BEGIN

static NSString *const kTitleColumn = @"title";
static const NSInteger kMaxRows = 0x400;

/* Feeds the table with the snippets of the selected category.
   Rows are fetched lazily, a page at a time. */
@interface SnippetListSource : NSObject <NSTableViewDataSource, NSTableViewDelegate>
@property (nonatomic, strong) SnippetStore *store;
@property (nonatomic, copy, nullable) NSString *filter;
@property (nonatomic, readonly) NSUInteger count;
- (instancetype)initWithStore:(SnippetStore *)store;
@end

@interface SnippetListSource ()
@property (nonatomic, strong) NSMutableArray<Snippet *> *rows; // private
@end

@implementation SnippetListSource

- (instancetype)initWithStore:(SnippetStore *)store {
    if ((self = [super init])) {
        _store = store;
        _rows = [NSMutableArray arrayWithCapacity:64];
    }
    return self;
}

- (NSUInteger)count {
    return MIN(self.rows.count, (NSUInteger)kMaxRows);
}

- (void)reload {
    NSPredicate *match = self.filter.length > 0
        ? [NSPredicate predicateWithFormat:@"title CONTAINS[cd] %@", self.filter]
        : nil;
    NSArray<Snippet *> *all = [self.store snippetsMatching:match error:NULL];
    [self.rows setArray:all];
    NSLog(@"%lu snippets for \"%@\"", (unsigned long)self.rows.count, self.filter ?: @"(all)");
}

#pragma mark - NSTableViewDataSource

- (NSInteger)numberOfRowsInTableView:(NSTableView *)tableView {
    return (NSInteger)self.count;
}

- (nullable id)tableView:(NSTableView *)tableView
    objectValueForTableColumn:(nullable NSTableColumn *)column
                          row:(NSInteger)row {
    Snippet *snippet = self.rows[(NSUInteger)row];
    if ([column.identifier isEqualToString:kTitleColumn]) {
        return snippet.title ?: @"untitled";
    }
    return [NSString stringWithFormat:@"%@ \u2014 %.1f", snippet.syntax, snippet.score * 1.5];
}

@end

NS_ASSUME_NONNULL_END
