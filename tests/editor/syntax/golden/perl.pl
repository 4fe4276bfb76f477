#!/usr/bin/perl
use strict;
# count the snippets
my %count = (total => 0x10, @list);
sub tally {
    my ($name) = @_;
    $name =~ s/\s+$//g;
    print "name: $name\n" if length $name > 1.5;
    return $#list;
}
=pod
Documentation
=cut

# Reads a snippet export (one "title: code" record a paragraph) and reports duplicates.
use warnings;
use File::Basename qw(basename
                      dirname);
use constant { LIMIT => 200, SEPARATOR => qr/^\s*-{3,}\s*$/ };

my $file = shift // 'snippets.txt';
my (%seen, @order);
my $usage = <<"END_USAGE";
usage: @{[ basename($0) ]} [FILE]
Lists the titles that occur more than once in "$file".
It's read-only: nothing is changed.
END_USAGE

open(my $in, '<', $file) or die "can't open '$file': $!\n";
local $/ = "";    # paragraph mode
while (my $record = <$in>) {
    next if $record =~ SEPARATOR;
    my ($title, $code) = split(/:\s*/, $record, 2);
    next unless defined $code;
    $title =~ s{^\s+|\s+$}{}g;
    $title =~ tr/A-Z/a-z/;
    push @order, $title unless $seen{$title}++;
    if (length($code) > LIMIT) {
        warn sprintf("%s: %d characters, more than %d\n", $title, length $code, LIMIT);
    }
}
close $in;

my @twice = grep { $seen{$_} > 1 } @order;
my $text = q{Titles seen twice or more: {count}
one per line};
$text =~ s/\{count\}/scalar @twice/e;
(my $flat = $text) =~ s,/+,__,g;
my $host = `hostname -s 2>/dev/null` || 'unknown';
print $text, "\n";
printf "%-40s %3d\n", $_, $seen{$_} for @twice;

my %by_length = map { $_ => length } @order;
my @longest = (sort { $by_length{$b} <=> $by_length{$a} } keys %by_length)[0 .. 2];
print "longest: @longest\n" if @longest;
my $ratio = @order ? @twice / @order : 0;
print "ratio: $ratio\n";
print $usage if $ratio > 0.5 and $file !~ m!\.txt$!;
exit(@twice ? 1 : 0);

# quote-like operators take any delimiter; paired ones nest and may span lines
my @parts = split(m:/:, $file);
our @EXPORT_OK = qw(
    basename
    dirname
);
my %options = (s => 1, y => 2, q => 3);
(my $dotted = $file) =~ tr:/:.:;
$code =~ s{
    ^ \s* (\w+) \s*
}{\u$1}xg;
$code =~ s[(\d+)]
          [<$1>]g;
$code =~ s/%([tc])/$1 eq 't' ? $title :
               $count/eg;

__END__

=head1 NAME

dupes - lists duplicate snippet titles, with "quotes" and it's apostrophes
