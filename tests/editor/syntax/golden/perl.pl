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
