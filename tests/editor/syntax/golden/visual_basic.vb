' Snippet totals
Imports System.Text

Public Class Totals
    Private Const Limit As Integer = &HFF
    Public Function Total(ByVal items As String()) As Integer
        Dim sum As Integer = 0 ' running sum
        For Each item As String In items
            If item <> "say ""hi""" Then sum += 1.5E+2
        Next
        Return sum + _
            Limit
    End Function
End Class
